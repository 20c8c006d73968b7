// The painting scene played as a child plays it: wait out the loading bar,
// dip the brush into the bucket once, rub it over the house until the house
// is painted, then press the arrow that leads on to "Scene6".
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/sprites.h"
#include "scenes/s4.h"
#include "support/headless_game.h"
#include "support/scene_probe.h"

namespace hh {
namespace {

using test::HeadlessGame;
using test::runE2eScript;

// The overlays of the ad break are looked at while they are switched off.
struct PaintingScene : test::SceneProbe {
    PaintingScene() : SceneProbe(/*findInactive*/ true) {}
};

TEST_F(PaintingScene, DipOnceThenPaintTheHouseThenOnToScene6) {
    s4::PaintCounter = 7;  // left over from an earlier visit
    ASSERT_TRUE(g.load("Scene4"));
    g.frames(1);
    EXPECT_EQ(s4::PaintCounter, 0);
    EXPECT_TRUE(obj("Obj")->activeSelf());
    EXPECT_EQ(voiceCues(), 1);

    // Nothing can be dragged while the bar grows.
    g.run(3.5f);
    EXPECT_TRUE(obj("Obj")->activeSelf());
    EXPECT_FALSE(armed("paint"));
    EXPECT_GT(obj("bar")->getComponent<SpriteRenderer>()->size.x, 3.4f);
    g.run(0.5f);
    EXPECT_FALSE(obj("Obj")->activeSelf());
    EXPECT_TRUE(g.log().contains("in else"));

    // The brush comes to its ready place; first leg: the pots.
    ASSERT_TRUE(waitUntilArmed("paint", 1.5f));
    EXPECT_EQ(s4::PaintCounter, 1);
    EXPECT_NEAR(at("paint").x, 3.056075f, 1e-4f);
    EXPECT_NEAR(at("paint").y, -2.44584f, 1e-4f);

    // Over the house with a dry brush: nothing is painted.
    Vec3 p = at("paint");
    g.down(p.x, p.y);
    for (int i = 0; i < 30; ++i) g.move(0.3f + 0.02f * (i % 2), 0.f);
    EXPECT_FLOAT_EQ(alpha("house"), 0.f);
    EXPECT_FLOAT_EQ(alpha("Arrow1"), 1.f);  // the hint points at the nearest pot
    g.up();
    EXPECT_FLOAT_EQ(alpha("Arrow1"), 0.f);
    ASSERT_TRUE(armed("paint"));

    p = at("paint");
    g.down(p.x, p.y);
    // Over the pots low down, as from where the brush rests, then into the third from above.
    Vec3 pot = at("Bucket3");
    for (int i = 1; i <= 30; ++i) g.move(p.x + (pot.x - p.x) * i / 30.f, p.y);
    EXPECT_TRUE(armed("paint")) << "carried past the pots under their rims, it is in none";
    for (int i = 1; i <= 20 && armed("paint"); ++i) g.move(pot.x, p.y + (pot.y + 0.3f - p.y) * i / 20.f);
    ASSERT_FALSE(armed("paint"));
    Vec3 dip = obj("paint")->transform().localPosition();
    EXPECT_FLOAT_EQ(dip.x, at("Bucket3").x - 0.043925f);  // the pot it reached
    EXPECT_FLOAT_EQ(dip.y, -1.53f);
    EXPECT_FLOAT_EQ(obj("brushpaint")->getComponent<SpriteRenderer>()->color.a, 1.f);
    g.up();
    // It sinks into the pot (0.5 s) before it comes back.
    int sink = 0;
    while (std::fabs(at("paint").y + 1.84f) > 1e-4f && sink++ < 40) g.frames(1);
    EXPECT_GE(sink, 28);
    EXPECT_LT(sink, 40);
    EXPECT_NEAR(at("paint").x, at("Bucket3").x - 0.043925f, 1e-4f);

    // Second arrival: the painting leg, for good.
    ASSERT_TRUE(waitUntilArmed("paint", 1.5f));
    EXPECT_EQ(s4::PaintCounter, 2);
    EXPECT_NEAR(at("paint").x, 3.056075f, 1e-4f);

    // Rub back and forth over the house until the paint is done.
    p = at("paint");
    g.down(p.x, p.y);
    int frames = 0;
    while (armed("paint") && frames++ < 600) g.move(0.3f + 1.5f * std::sin(frames * 0.15f), 0.2f);
    ASSERT_FALSE(armed("paint")) << "the house was never finished";
    EXPECT_GT(alpha("house"), 1.f);
    EXPECT_FLOAT_EQ(alpha("Arrow2"), 0.f);
    float leaveY = at("paint").y;
    g.up();

    // The brush leaves to the right at its height, behind the tree; the finish follows.
    g.run(1.05f);
    EXPECT_NEAR(at("paint").x, 6.06f, 1e-4f);
    EXPECT_NEAR(at("paint").y, leaveY, 1e-4f);
    EXPECT_EQ(s4::PaintCounter, 2);
    g.run(1.1f);
    EXPECT_NEAR(at("next").x, 3.775702f, 0.21f);
    EXPECT_FLOAT_EQ(at("next").y, -0.8414562f);
    EXPECT_TRUE(heard("task5"));
    EXPECT_TRUE(heard("task4"));
    EXPECT_EQ(voiceCues(), 1) << "the brush's arrivals play no voice cue";

    // Hidden: the tree's trunk (0.44 of its width) and crown cover the brush wherever it left.
    Vec3 tree = at("tree");
    const SpriteDef* t = obj("tree")->getComponent<ToolkitSprite>()->def();
    const SpriteDef* b = obj("paint")->getComponent<SpriteRenderer>()->def();
    EXPECT_LT(tree.x - 0.22f * t->size.x, 6.06f - b->size.x / 2);
    EXPECT_GT(tree.x + 0.22f * t->size.x, 6.06f + b->size.x / 2);
    EXPECT_LT(tree.y - t->size.y / 2, -1.9f - b->size.y / 2);
    EXPECT_GT(tree.y + t->size.y / 2, 1.76f + b->size.y / 2);
    EXPECT_GT(obj("tree")->getComponent<ToolkitSprite>()->sortingOrder, 51);

    expectNoErrorLines();

    g.press("next");
    EXPECT_TRUE(g.runUntilScene("Scene6", 2));
}

// Without internet the other overlay shows; the bar runs its full length all the same.
TEST_F(PaintingScene, OfflineBreakShowsLoadingAndStillBringsTheBrush) {
    g->app().setInternetReachable(false);
    ASSERT_TRUE(g.load("Scene4"));
    g.frames(1);
    EXPECT_TRUE(obj("Loading")->activeSelf());
    EXPECT_FALSE(obj("LoadingAd")->activeSelf());
    g.run(3.7f);
    EXPECT_FALSE(armed("paint"));
    ASSERT_TRUE(waitUntilArmed("paint", 1.5f));
    EXPECT_TRUE(g.log().contains("Error. Check internet connection!"));
}

// The same play as a script of the headless runner (tests/e2e/scene4.txt).
TEST(PaintingSceneScript, PlaysToScene6) {
    std::string trace, failure;
    ASSERT_EQ(runE2eScript("scene4.txt", "Scene4", trace, failure), 0) << failure;
    EXPECT_NE(trace.find("obj brushpaint active=1 "), std::string::npos);
    EXPECT_NE(trace.find("obj house active=1 pos=0.32,-0.07,0 lpos=0.32,-0.07,0 rot=0 scale=1,1,1 alpha=1.01 "),
              std::string::npos);
    EXPECT_NE(trace.find("obj paint active=1 pos=6.06,"), std::string::npos);
    EXPECT_NE(trace.find("scene Scene6 5"), std::string::npos) << trace;
}

// A scene that lacks everything the steps name: each step writes one error
// line per missing object and goes on; nothing crashes.
TEST(PaintingSceneContent, MissingObjectsAreReportedNotTouched) {
    std::string error;
    auto content = test::contentFromTextUnchecked(
        {R"({"name": "Scene4", "buildIndex": 3, "objects": [{"name": "Scene4", "components": [{"type": "s4"}]}]})"},
        error);
    ASSERT_NE(content, nullptr) << error;
    HeadlessGame g(HeadlessGame::Setup{.content = content});
    ASSERT_TRUE(g.loadOnly("Scene4"));
    g.frames(2);
    EXPECT_GE(g.log().count("s4: ad break has no bar"), 1u);  // the break ends at once
    EXPECT_GE(g.log().count("s4: no active object \"paint\""), 1u);
    GameObject* scene = g.find("Scene4");
    for (const char* step : {"paintmove", "PaintDg", "moveitem", "brushout", "endscene", "nexteffect"})
        EXPECT_TRUE(g->sendMessage(scene, step)) << step;
    g.run(1);
    EXPECT_EQ(g.scene(), "Scene4");
}

}  // namespace
}  // namespace hh
