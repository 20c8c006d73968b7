#include "platform/backend/web/web_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace hh::web {
namespace {

TEST(WebInput, CssPointsLandOnEngineScreenWithOriginBottomLeft) {
    struct Case {
        Vec2 css, cssSize, canvas, want;
    };
    const Case cases[] = {
        {{0, 0}, {640, 360}, {1280, 720}, {0, 720}},         // top left of a 2x canvas
        {{640, 360}, {640, 360}, {1280, 720}, {1280, 0}},    // bottom right
        {{320, 90}, {640, 360}, {1280, 720}, {640, 540}},    // upper middle
        {{100, 100}, {800, 400}, {800, 400}, {100, 300}},    // 1:1
        {{10, 10}, {0, 0}, {100, 100}, {10, 90}},            // element not laid out yet
    };
    for (const Case& c : cases) {
        Vec2 got = cssToScreen(c.css, c.cssSize, c.canvas);
        EXPECT_FLOAT_EQ(got.x, c.want.x) << c.css.x << "," << c.css.y;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.css.x << "," << c.css.y;
    }
}

TEST(WebInput, CanvasFollowsTheWindowAtACappedPixelRatio) {
    Vec2 a = canvasSizeFor({844, 390}, 3);  // a phone in landscape
    EXPECT_FLOAT_EQ(a.x, 1688);
    EXPECT_FLOAT_EQ(a.y, 780);
    Vec2 b = canvasSizeFor({1280, 720}, 1);
    EXPECT_FLOAT_EQ(b.x, 1280);
    EXPECT_FLOAT_EQ(b.y, 720);
    Vec2 c = canvasSizeFor({0, 0}, std::nan(""));  // hidden, bad ratio: still a canvas
    EXPECT_FLOAT_EQ(c.x, 1);
    EXPECT_FLOAT_EQ(c.y, 1);
}

TEST(WebInput, SlowFramesLowerTheDrawingResolutionButOneStallDoesNot) {
    DrawQuality q;
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(q.frame(0.1f)) << "the first frames shown still load";
    for (int i = 0; i < 600; ++i) q.frame(i % 20 == 0 ? 0.5f : 1.f / 60);  // fast, with a stall every 20 frames
    EXPECT_FLOAT_EQ(q.quality(), 1);
    int changes = 0;
    for (int i = 0; i < 60 * 30; ++i) changes += q.frame(1.f / 20);  // a phone that cannot keep up
    EXPECT_GT(changes, 0);
    EXPECT_LT(q.quality(), 0.5f);
    for (int i = 0; i < 600; ++i) q.frame(1.f / 60);
    EXPECT_LT(q.quality(), 0.5f) << "it must not climb back and flicker";
    // Never below one canvas pixel per CSS pixel.
    Vec2 c = canvasSizeFor({844, 390}, 3, q.quality());
    EXPECT_FLOAT_EQ(c.x, 844);
    EXPECT_FLOAT_EQ(c.y, 390);
    Vec2 half = canvasSizeFor({844, 390}, 3, 0.75f);
    EXPECT_FLOAT_EQ(half.x, 1266);
}

// A screen that waits for its refresh shows a missed frame as two periods.
TEST(WebInput, MissedRefreshesLowerTheResolutionWhereAFewDoNot) {
    struct Case {
        float period;   // the display's
        int missEvery;  // one frame in this many takes two periods (0: none)
        bool lowered;
    } cases[] = {
        {1.f / 60, 3, true},     // 0.75 of the display's rate
        {1.f / 60, 5, true},     // 0.83
        {1.f / 60, 10, false},   // 0.91
        {1.f / 60, 0, false},
        {1.f / 120, 3, true},    // a fast screen counts its own period
        {1.f / 120, 0, false},
        {1.f / 30, 0, true},     // every frame late from the start: screens show 60 at least
    };
    for (const Case& c : cases) {
        DrawQuality q;
        for (int i = 0; i < 30 * 20; ++i) q.frame(c.missEvery && i % c.missEvery == 0 ? 2 * c.period : c.period);
        EXPECT_EQ(q.quality() < 1, c.lowered) << "period " << c.period << ", a miss every " << c.missEvery;
    }
}

// The display's period is learned from its shortest frames, never from one
// odd frame: a frame that comes back at once (a timer catching up) says
// nothing about the screen.
TEST(WebInput, OneUnusuallyFastFrameDoesNotChangeTheLearnedPeriod) {
    struct Case {
        const char* name;
        float period;     // the display's
        int missEvery;    // one frame in this many takes two periods (0: none)
        int fastEvery;    // one frame in this many takes a millisecond (0: only the first)
    } cases[] = {
        {"one fast frame, steady 60 Hz", 1.f / 60, 0, 0},
        {"one fast frame a block, steady 60 Hz", 1.f / 60, 0, 30},
        {"one fast frame a block, a miss in ten", 1.f / 60, 10, 30},
        {"one fast frame, steady 120 Hz", 1.f / 120, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawQuality q;
        for (int i = 0; i < 30; ++i) q.frame(c.period);  // the warm-up
        for (int i = 0; i < 30 * 20; ++i) {
            bool fast = c.fastEvery ? i % c.fastEvery == 7 : i == 7;
            bool missed = c.missEvery && i % c.missEvery == 0;
            EXPECT_FALSE(q.frame(fast ? 0.001f : missed ? 2 * c.period : c.period)) << "frame " << i;
        }
        EXPECT_EQ(q.quality(), 1);
    }
}

// A 120 Hz screen whose page falls to 60 frames a second misses every other
// refresh: the period it learned in the fast blocks still holds.
TEST(WebInput, ThePeriodLearnedEarlierHoldsWhenThePageSlowsDown) {
    DrawQuality q;
    for (int i = 0; i < 30 + 30 * 4; ++i) q.frame(1.f / 120);
    EXPECT_EQ(q.quality(), 1);
    for (int i = 0; i < 30 * 2; ++i) q.frame(1.f / 60);
    EXPECT_LT(q.quality(), 1);
}

// Each step takes exactly a quarter of the pixel ratio, judged on whole
// blocks of 30 frames: a slow phone steps down on the last frame of each
// block, five times, and stops at the floor.
TEST(WebInput, AStepIsAQuarterAndComesOnceABlock) {
    DrawQuality q;
    for (int i = 0; i < 30; ++i) q.frame(1.f / 20);  // the warm-up does not count
    std::vector<int> changedAt;
    std::vector<float> qualities;
    for (int i = 0; i < 30 * 10; ++i)
        if (q.frame(1.f / 20)) {
            changedAt.push_back(i);
            qualities.push_back(q.quality());
        }
    EXPECT_EQ(changedAt, (std::vector<int>{29, 59, 89, 119, 149}));
    ASSERT_EQ(qualities.size(), 5u);
    EXPECT_FLOAT_EQ(qualities[0], 0.75f);
    EXPECT_FLOAT_EQ(qualities[1], 0.5625f);
    EXPECT_FLOAT_EQ(qualities[2], 0.421875f);
    EXPECT_FLOAT_EQ(qualities[3], 0.31640625f);
    EXPECT_FLOAT_EQ(qualities[4], 0.3f) << "the floor, not a quarter below it";
    // On a 3x phone the canvas follows: 0.75 of a 2x cap is 1.5 pixels a CSS pixel.
    q = DrawQuality();
    for (int i = 0; i < 60; ++i) q.frame(1.f / 20);
    EXPECT_FLOAT_EQ(canvasSizeFor({844, 390}, 3, q.quality()).x, 1266);
}

// Browser frames at the display's rate: how many a second step and draw.
TEST(WebInput, AnUntouchedPageRestsAtThirtyFramesASecondAndWakesAtTheFirstTouch) {
    for (double hz : {60.0, 120.0, 144.0}) {
        RestPacer rest;
        double t = 0;
        auto second = [&] {  // the frames that are due over the next second
            int due = 0;
            for (int i = 0; i < static_cast<int>(hz); ++i, t += 1 / hz) due += rest.due(t);
            return due;
        };
        for (int s = 0; s < 10; ++s) EXPECT_EQ(second(), static_cast<int>(hz)) << hz << " Hz, awake at " << s << " s";
        EXPECT_TRUE(rest.resting(t));
        int resting = second();
        EXPECT_GE(resting, 28) << hz << " Hz";
        EXPECT_LE(resting, 30) << hz << " Hz";
        rest.touched(t);
        EXPECT_TRUE(rest.due(t)) << "the frame of the touch steps at once";
        t += 1 / hz;
        EXPECT_EQ(second(), static_cast<int>(hz)) << hz << " Hz, after the touch";
        for (int s = 0; s < 11; ++s) second();
        ASSERT_TRUE(rest.resting(t));
        t += 5;  // in the background: no browser frames at all
        EXPECT_EQ(second(), static_cast<int>(hz)) << hz << " Hz, back from the background";
    }
}

TEST(WebInput, FingersGetSmallIdsFromOneAndReuseFreedOnes) {
    FingerIds ids;
    EXPECT_EQ(ids.begin(7), 1);
    EXPECT_EQ(ids.begin(42), 2);
    EXPECT_EQ(ids.begin(7), 1);  // a repeated begin keeps its id
    EXPECT_EQ(ids.find(42), 2);
    EXPECT_EQ(ids.find(99), -1);
    EXPECT_EQ(ids.end(7), 1);
    EXPECT_EQ(ids.end(7), -1);  // already ended
    EXPECT_EQ(ids.begin(8), 1);  // the freed id comes back, never the mouse's 0
    EXPECT_EQ(ids.begin(9), 3);
    EXPECT_EQ(ids.active(), 3u);
}

}  // namespace
}  // namespace hh::web
