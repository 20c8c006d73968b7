/*
 * Checks the gate that wants a set of digits pressed in order before it runs a callback: the
 * question, the lockout after a wrong press, the card on screen and the state kept in the store.
 * Apart from the layout check, the tests drive an engine through the gate's own calls or through
 * input events fed to frames, and read the result from the gate, the trace events and the overlay.
 * A wrong press leaves a lock, and an ask during it shows a countdown without keys. So a test must
 * call unlock or run enough frames before it can get another question.
 */
#include "platform/overlay/parental_gate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/core/engine.h"
#include "platform/overlay/overlay_items.h"
#include "platform/services/kv_store.h"
#include "support/headless_game.h"

namespace hh {
namespace {

constexpr float kDt = 1.f / 60;

TEST(ParentalGate, OfAllOrderingsOfThreeDifferentDigitsExactlyOnePasses) {
    Engine e;
    ParentalGate& g = e.gate();
    int passed = 0, tries = 0;
    using Answer = std::array<int, ParentalGate::kDigits>;
    for (int a = 1; a <= 9; ++a)
        for (int b = 1; b <= 9; ++b)
            for (int c = 1; c <= 9; ++c)
                for (int d = 1; d <= 9; ++d) {
                    // Only answers with four different digits are tried, which leaves 9 * 8 * 7 *
                    // 6 = 3024 of the 6561 combinations.
                    if (a == b || b == c || a == c || d == a || d == b || d == c) continue;
                    ++tries;
                    bool through = false;
                    g.unlock();  // the lockout after a wrong answer has tests of its own
                    g.ask("test", [&] { through = true; });
                    // The same question for every try: the numbers are drawn anew on each ask.
                    const_cast<Answer&>(g.wanted()) = {7, 2, 5, 1};
                    // All four keys are pressed even if an early one is wrong. With 7, 3, 5, 1 the
                    // gate closes at the 3, and the last two presses must do nothing on a closed
                    // gate.
                    for (int k : {a, b, c, d}) g.pressKey(k);
                    passed += through;
                    if (through) { EXPECT_EQ((Answer{a, b, c, d}), (Answer{7, 2, 5, 1})); }
                    // Right or wrong, the gate has to be closed after the four presses.
                    EXPECT_FALSE(g.isOpen());
                }
    EXPECT_EQ(tries, 3024);
    EXPECT_EQ(passed, 1);
}

TEST(ParentalGate, EachAskDrawsNewWordsAndKeysAndAWrongPressOrCloseEndsIt) {
    Engine e;
    std::vector<std::string> trace;
    e.addTraceListener([&](std::string_view ev) { trace.emplace_back(ev); });
    ParentalGate& g = e.gate();
    std::set<std::array<int, ParentalGate::kDigits>> questions;
    std::set<std::array<int, 9>> pads;
    for (int i = 0; i < 20; ++i) {
        g.unlock();
        // Both ways out of this question, a wrong press and a close, must drop the callback
        // without running it.
        g.ask("x", [] { FAIL() << "no answer was given"; });
        // A copy, so the digits asked for stay at hand whatever the gate does afterwards.
        auto w = g.wanted();
        EXPECT_EQ(std::set<int>(w.begin(), w.end()).size(), w.size());
        std::array<int, 9> sorted = g.keys();
        std::sort(sorted.begin(), sorted.end());
        // The pad is a shuffle of 1 to 9: sorted, it has each digit once, so every wanted digit
        // has a key.
        EXPECT_EQ(sorted, (std::array<int, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        questions.insert(w);
        pads.insert(g.keys());
        // The expression w[0] % 9 + 1 gives a real key that is not the wanted one: 1 gives 2, 8
        // gives 9 and 9 wraps to 1. Even rounds press it and odd rounds close, which fixes the
        // trace order checked at the end.
        if (i % 2) g.close(); else g.pressKey(w[0] % 9 + 1);
        EXPECT_FALSE(g.isOpen());
    }
    // Draws are random, so a few repeats are allowed: at least 16 of the 20 must differ.
    EXPECT_GT(questions.size(), 15u);
    EXPECT_GT(pads.size(), 15u);
    g.unlock();
    g.ask("x", nullptr);
    const_cast<std::array<int, ParentalGate::kDigits>&>(g.wanted()) = {7, 2, 5, 1};
    // The digits were replaced after the ask, so this also shows that the words are made from the
    // current digits.
    EXPECT_EQ(g.prompt(), "seven, two, five, one");
    g.pressKey(7);
    g.pressKey(2);
    EXPECT_TRUE(g.isOpen());
    EXPECT_EQ(g.answered(), 2);
    g.pressKey(9);
    EXPECT_FALSE(g.isOpen());
    // Each round adds two events and unlock adds none: round 0 gives open and wrong, round 1 gives
    // open and close at indices 2 and 3.
    EXPECT_EQ(trace[0], "gate open x");
    EXPECT_EQ(trace[1], "gate wrong x");
    EXPECT_EQ(trace[3], "gate close x");
    // A wrong press ends the question with its own event; no close event follows it.
    EXPECT_EQ(trace.back(), "gate wrong x");
}

TEST(ParentalGate, BlocksEveryPressOnTheGameWhileOpenAndIsOffBySetting) {
    Engine e;
    // Presses and releases in two frames, and returns whether the game saw the button down in the
    // first. The release matters: without it the next press would start with the pointer still
    // held.
    auto press = [&](Vec2 at) {
        e.frame(kDt, {{InputEvent::Kind::pointer, 0, PointerPhase::began, at}});
        bool seen = e.input().mouseButtonDown();
        e.frame(kDt, {{InputEvent::Kind::pointer, 0, PointerPhase::ended, at}});
        return seen;
    };
    int through = 0;
    e.gate().ask("x", [&] { ++through; });
    EXPECT_FALSE(press({5, 5})) << "a corner of the dimmed game";
    EXPECT_TRUE(e.gate().isOpen());
    // The button is looked up anew for each press because the next wanted digit, and with it the
    // place, changes after each right one.
    for (int k = 0; k < ParentalGate::kDigits; ++k) press(*overlayButton(e, "gate-next", e.screenSize()));
    EXPECT_EQ(through, 1);
    EXPECT_TRUE(press({5, 5}));

    e.gate().ask("x", [&] { ++through; });
    press(*overlayButton(e, "gate-close", e.screenSize()));
    EXPECT_FALSE(e.gate().isOpen());
    EXPECT_EQ(through, 1);

    e.gate().ask("x", [&] { ++through; });
    e.frame(kDt, {{InputEvent::Kind::back, 0, PointerPhase::began, {}}});
    EXPECT_FALSE(e.input().backKeyDown()) << "the back key closes the gate, not the game's dialog";
    EXPECT_FALSE(e.gate().isOpen());
    EXPECT_EQ(through, 1);

    e.app().settings.parentalGate = false;
    // With the setting off, ask runs the callback at once and no card opens, so the count goes
    // from 1 to 2.
    e.gate().ask("x", [&] { ++through; });
    EXPECT_FALSE(e.gate().isOpen());
    EXPECT_EQ(through, 2);
}

TEST(ParentalGate, KeysAndCloseAreAtLeastOneCentimetreAndFitEveryScreen) {
    for (Vec2 screen : {Vec2{1024, 768}, Vec2{1280, 720}, Vec2{2340, 1080}, Vec2{2520, 1080}, Vec2{1440, 960}}) {
        ParentalGate::Layout l = ParentalGate::layout(screen);
        // Takes the screen as 6.5 cm high, so a centimetre is about 166 pixels at a height of
        // 1080. The factor 0.999 below only absorbs float rounding.
        float cm = screen.y / 6.5f;
        for (const ScreenRect& k : l.keys) EXPECT_GE(2 * k.half.x, cm * 0.999f);
        EXPECT_GE(2 * l.close.half.x, cm * 0.999f);
        EXPECT_LE(l.card.center.y + l.card.half.y, screen.y);
        EXPECT_GE(l.card.center.y - l.card.half.y, 0);
        EXPECT_LE(l.card.center.x + l.card.half.x, screen.x);
        for (size_t i = 0; i < 9; ++i) {
            EXPECT_FALSE(l.keys[i].contains(l.close.center));
            for (size_t j = i + 1; j < 9; ++j) EXPECT_FALSE(l.keys[i].contains(l.keys[j].center));
        }
    }
}

}  // namespace
}  // namespace hh

namespace hh {
namespace {

// Needs an unlocked gate, since a locked one shows no keys. A failed ASSERT leaves only this
// helper, and the calling test goes on. One key is enough, because the first wrong digit already
// ends the question.
void wrongAnswer(Engine& e) {
    e.gate().ask("x", nullptr);
    ASSERT_FALSE(e.gate().showsCountdown());
    e.gate().pressKey(e.gate().wanted()[0] % 9 + 1);
}

void runFor(Engine& e, float seconds) {
    // The 1e-4 keeps rounding in the sum from adding a frame: 0.6 s runs 6 frames. A length that
    // is no multiple of 0.1 s is rounded up to the next frame.
    for (float t = 0; t < seconds - 1e-4f; t += 0.1f) e.frame(0.1f);
}

TEST(GateLockout, EachWrongAnswerLocksLongerUpToFiveMinutes) {
    Engine e;
    // The lock doubles from 10 s; after 160 it would be 320, so it is held at 300 from the sixth
    // wrong answer on.
    const float kLocks[] = {10, 20, 40, 80, 160, 300, 300};
    for (float lock : kLocks) {
        SCOPED_TRACE(lock);
        wrongAnswer(e);
        EXPECT_FLOAT_EQ(e.gate().lockSecondsLeft(), lock);
        runFor(e, lock - 0.5f);
        e.gate().ask("x", nullptr);
        EXPECT_TRUE(e.gate().showsCountdown()) << "still locked just before the end";
        // Closed before the lock ends, because a card left up would turn into a question by
        // itself.
        e.gate().close();
        runFor(e, 0.6f);
        EXPECT_FALSE(e.gate().isLocked());
    }
    // The count goes on past the point where the lock stops growing, and neither the end of a lock
    // nor an ask during one changes it.
    EXPECT_EQ(e.gate().wrongAnswers(), 7);

    // A right answer starts the schedule again.
    e.gate().ask("x", nullptr);
    for (int k = 0; k < ParentalGate::kDigits; ++k) e.gate().pressKey(e.gate().wanted()[static_cast<size_t>(k)]);
    EXPECT_EQ(e.gate().wrongAnswers(), 0);
    wrongAnswer(e);
    EXPECT_FLOAT_EQ(e.gate().lockSecondsLeft(), 10);
}

TEST(GateLockout, CloseAndBackAreNotWrongAnswers) {
    Engine e;
    e.gate().ask("x", nullptr);
    // One right digit first, so that leaving a half-given answer is covered too.
    e.gate().pressKey(e.gate().wanted()[0]);
    e.gate().close();
    e.gate().ask("x", nullptr);
    e.frame(kDt, {{InputEvent::Kind::back, 0, PointerPhase::began, {}}});
    EXPECT_FALSE(e.gate().isOpen());
    EXPECT_FALSE(e.gate().isLocked());
    EXPECT_EQ(e.gate().wrongAnswers(), 0);
}

TEST(GateLockout, LockedTheCardCountsDownWithNoKeysThenTheKeysCome) {
    Engine e;
    std::vector<std::string> trace;
    e.addTraceListener([&](std::string_view ev) { trace.emplace_back(ev); });
    wrongAnswer(e);
    int passed = 0;
    e.gate().ask("rate", [&] { ++passed; });
    EXPECT_EQ(trace.back(), "gate locked rate");
    EXPECT_TRUE(e.gate().isOpen());
    EXPECT_EQ(e.gate().countdown(), "0:10");

    // Gathers the overlay's texts as strings of their own, since the items are gone when the
    // lambda returns.
    auto drawn = [&] {
        std::vector<DrawItem> items;
        appendOverlayItems(e, AdsScreen{}, currentView(e, e.screenSize()), e.screenSize(), items);
        std::vector<std::string> texts;
        for (const DrawItem& d : items)
            if (d.kind == DrawItem::Kind::text) texts.emplace_back(d.text);
        return texts;
    };
    auto texts = drawn();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "0:10"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Try again in"), texts.end());
    for (int d = 1; d <= 9; ++d) {
        // The search compares whole texts, so the 1 in "0:10" does not count as a key.
        EXPECT_EQ(std::find(texts.begin(), texts.end(), std::to_string(d)), texts.end()) << "no key " << d;
        EXPECT_FALSE(overlayButton(e, "gate-" + std::to_string(d), e.screenSize()));
    }
    EXPECT_FALSE(overlayButton(e, "gate-next", e.screenSize()));

    // A child's presses all over the card change nothing.
    Vec2 screen = e.screenSize();
    // Five columns by six rows make 30 presses of two frames each, which takes 1 s off the lock.
    // The bounds end in .71 so that rounding does not lose the last step.
    for (float x = 0.3f; x < 0.71f; x += 0.1f)
        for (float y = 0.2f; y < 0.71f; y += 0.1f) {
            Vec2 p{x * screen.x, y * screen.y};
            e.frame(kDt, {{InputEvent::Kind::pointer, 0, PointerPhase::began, p}});
            e.frame(kDt, {{InputEvent::Kind::pointer, 0, PointerPhase::ended, p}});
        }
    EXPECT_EQ(e.gate().wrongAnswers(), 1);
    EXPECT_TRUE(e.gate().showsCountdown());
    runFor(e, 3.5f);
    // 10 s less 1 s of presses and 3.5 s here leaves 5.5 s, shown as 6 and not cut down to 5.
    EXPECT_EQ(e.gate().countdown(), "0:06");

    runFor(e, 7);
    EXPECT_FALSE(e.gate().showsCountdown());
    ASSERT_TRUE(e.gate().isOpen()) << "the count ended with the card up: the keys come";
    EXPECT_EQ(trace.back(), "gate open rate");
    // The callback given to the ask during the lock is still held, and runs once the question that
    // replaced the count is answered.
    for (int k = 0; k < ParentalGate::kDigits; ++k) e.gate().pressKey(e.gate().wanted()[static_cast<size_t>(k)]);
    EXPECT_EQ(passed, 1);
}

// The locked card's one button: a press on it closes the card, as on the
// question; it is no wrong answer and the count goes on.
TEST(GateLockout, TheCloseButtonOnTheLockedCardClosesIt) {
    Engine e;
    std::vector<std::string> trace;
    e.addTraceListener([&](std::string_view ev) { trace.emplace_back(ev); });
    wrongAnswer(e);
    runFor(e, 2);
    int passed = 0;
    e.gate().ask("rate", [&] { ++passed; });
    ASSERT_TRUE(e.gate().showsCountdown());
    auto close = overlayButton(e, "gate-close", e.screenSize());
    ASSERT_TRUE(close);
    e.frame(kDt, {{InputEvent::Kind::pointer, 0, PointerPhase::began, *close}});
    e.frame(kDt, {{InputEvent::Kind::pointer, 0, PointerPhase::ended, *close}});
    EXPECT_FALSE(e.gate().isOpen());
    EXPECT_EQ(trace.back(), "gate close rate");
    EXPECT_EQ(e.gate().wrongAnswers(), 1);
    // 10 s less 2 s and the two frames of the press leaves about 7.97 s, within the 0.05 allowed.
    EXPECT_NEAR(e.gate().lockSecondsLeft(), 8, 0.05f);
    runFor(e, 9);
    EXPECT_EQ(passed, 0) << "closed, the card opens nothing when the count ends";
    EXPECT_FALSE(e.gate().isOpen());
}

// Stored values no copy of ours wrote (edited by hand, another version): the
// lock shown is never longer than five minutes, and the next wrong answer
// still locks for 10 s to 5 minutes.
TEST(GateLockout, AStoredStateOutOfRangeStillGivesALockBetweenTenSecondsAndFiveMinutes) {
    // The minimum is written as a subtraction because 2147483648 does not fit an int literal.
    constexpr int kMax = 2147483647, kMin = -2147483647 - 1;
    struct Case {
        int lock, wrong;
        float lockAtStart;  // seconds
        const char* card;   // the count the locked card shows ("": not locked)
        float nextLock;     // after one more wrong answer
    } cases[] = {
        {100000, 3, 300, "5:00", 80}, {301, 0, 300, "5:00", 10},  {kMax, kMax, 300, "5:00", 300},
        {kMax, 5, 300, "5:00", 300},  {-50, -7, 0, "", 10},       {0, kMin, 0, "", 10},
        {kMin, 40, 0, "", 300},       {0, 2000000, 0, "", 300},   {12, 1, 12, "0:12", 20},
    };
    // The next lock is 10 s doubled once per stored wrong answer, at most 300 s, with a negative
    // count taken as 0: 3 gives 80, -7 gives 10. The largest int must survive being counted up by
    // one more wrong answer.
    for (const Case& c : cases) {
        SCOPED_TRACE("stored lock " + std::to_string(c.lock) + ", wrong answers " + std::to_string(c.wrong));
        Engine e;
        // The engine is already built here, so the gate has to pick up its stored state later than
        // that.
        e.store().setInt("GateLockSeconds", c.lock);
        e.store().setInt("GateWrongAnswers", c.wrong);
        EXPECT_FLOAT_EQ(e.gate().lockSecondsLeft(), c.lockAtStart);
        if (c.lockAtStart > 0) {
            e.gate().ask("x", nullptr);
            EXPECT_TRUE(e.gate().showsCountdown());
            EXPECT_EQ(e.gate().countdown(), c.card);
            e.gate().close();
        }
        runFor(e, c.lockAtStart + 0.1f);
        EXPECT_FALSE(e.gate().isLocked()) << "after " << c.lockAtStart << " s";
        wrongAnswer(e);
        float lock = e.gate().lockSecondsLeft();
        EXPECT_GE(lock, 10);
        EXPECT_LE(lock, 300);
        EXPECT_FLOAT_EQ(lock, c.nextLock);
        // The store holds the new lock right after the wrong press, with no frame or flush in
        // between.
        int stored = e.store().getInt("GateLockSeconds");
        EXPECT_GE(stored, 10);
        EXPECT_LE(stored, 300);
    }
}

TEST(GateLockout, ARestartKeepsTheLockAndTheCount) {
    // Each engine has its own scope, so the first is gone before the second reads the same file.
    std::string dir = test::makeTempDir("hh-gate");
    {
        Engine e;
        e.setStore(std::make_unique<KeyValueStore>(dir + "/settings.json", &e.log()));
        wrongAnswer(e);
        e.gate().ask("x", nullptr);
        e.gate().pressKey(e.gate().wanted()[0] % 9 + 1);  // locked: no keys, no second wrong answer
        e.gate().close();
        runFor(e, 4);
        EXPECT_NEAR(e.gate().lockSecondsLeft(), 6, 0.01f);
        e.store().flush();
    }
    {
        Engine e;
        e.setStore(std::make_unique<KeyValueStore>(dir + "/settings.json", &e.log()));
        EXPECT_TRUE(e.gate().isLocked());
        EXPECT_NEAR(e.gate().lockSecondsLeft(), 6, 1.01f) << "kept in whole seconds";
        EXPECT_EQ(e.gate().wrongAnswers(), 1);
        // The restored lock may be up to 7.01 s, so this runs it out in full before the next wrong
        // answer.
        runFor(e, 7.1f);
        wrongAnswer(e);
        EXPECT_FLOAT_EQ(e.gate().lockSecondsLeft(), 20) << "the second wrong answer in a row, across the restart";
        e.store().flush();
    }
    std::error_code ignored;
    // With an error code passed in, a failed removal does not throw and so cannot fail the test.
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace hh
