// The finale played as a child plays it: wait out the loading bar, press the
// light switch, dip the brush once and paint both walls, set out the items of
// the nine trays, then leave by "next", "home" or "retry".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/game_manager.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "scenes/s6.h"
#include "support/headless_game.h"
#include "support/scene_probe.h"
#include "touch/collision_script.h"
#include "touch/dg.h"

namespace hh {
namespace {

using test::HeadlessGame;
using test::runE2eScript;

std::string num(const char* prefix, int n) { return prefix + std::to_string(n); }
constexpr float kTrayIn = -4.031732f, kTrayOut = -5.87f;

struct FinaleScene : test::SceneProbe {
    int maxPaintCounter = 0;

    FinaleScene() : SceneProbe(/*findInactive*/ true) {}
    bool buttonOn(const std::string& name) { return obj(name)->getComponent("PressButton")->enabled(); }
    // The brush's leg count may never pass 2, not even for a frame.
    void frame() override {
        g.frames(1);
        maxPaintCounter = std::max(maxPaintCounter, s6::PaintCounter);
    }
    /// Presses the item and moves the finger to (x, y) in small steps until a
    /// drop rule takes it; the finger lifts after.
    bool dragUntilTaken(const std::string& name, float x, float y) {
        Vec3 from = at(name);
        g.down(from.x, from.y);
        bool taken = false;
        for (int i = 1; i <= 60 && !taken; ++i) {
            g.move(from.x + (x - from.x) * i / 60.f, from.y + (y - from.y) * i / 60.f);
            taken = !armed(name);
        }
        g.up();
        return taken;
    }
    /// Rubs the brush up and down a wall until the wall is finished (the rule
    /// takes the brush), or `limit` frames pass.
    bool rubUntilTaken(float x, float y, float height, int limit = 900) {
        Vec3 p = at("paint");
        g.down(p.x, p.y);
        int f = 0;
        while (armed("paint") && f++ < limit) g.move(x + 0.3f * std::sin(f * 0.5f), y + height * std::sin(f * 0.05f));
        g.up();
        return !armed("paint");
    }

    /// From the scene's start to the live final buttons, checking on the way.
    void playToFinale() {
        ASSERT_TRUE(waitUntil([&] { return g.log().contains("in else"); }, 4.5f));
        EXPECT_FALSE(obj("Obj")->activeSelf());
        Vec3 box0 = at("painbox");
        g.run(2);
        EXPECT_EQ(at("painbox").y, box0.y) << "nothing happens before the switch";
        EXPECT_FLOAT_EQ(alpha("black"), 1.f);
        EXPECT_NE(obj("circle1")->transform().localEulerAngles().z, 0.f);  // the circles turn

        g.press("btn");
        g.run(0.2f);
        ToolkitSprite* sw = obj("btn")->getComponent<ToolkitSprite>();
        EXPECT_EQ(sw->def()->name, "light off b");
        EXPECT_FALSE(buttonOn("btn"));
        EXPECT_FLOAT_EQ(alpha("black"), 0.f);
        EXPECT_FLOAT_EQ(alpha("Arrow2"), 0.f);
        EXPECT_FLOAT_EQ(alpha("lite1"), 1.f);
        EXPECT_FLOAT_EQ(alpha("lite2"), 1.f);

        // Paint box in, brush in: the dipping leg.
        ASSERT_TRUE(waitUntilArmed("paint", 2.5f));
        EXPECT_NEAR(at("painbox").x, -1.29f, 1e-4f);
        EXPECT_NEAR(at("painbox").y, -2.282735f, 1e-4f);
        EXPECT_NEAR(at("paint").x, 1.5f, 1e-4f);
        EXPECT_NEAR(at("paint").y, -2.44584f, 1e-4f);
        EXPECT_EQ(s6::PaintCounter, 1);
        // A dry brush paints no wall.
        EXPECT_FALSE(rubUntilTaken(-3.77f, -0.5f, 1.5f, 120));
        EXPECT_FLOAT_EQ(alpha("wall1"), 0.f);
        frame();
        ASSERT_TRUE(dragUntilTaken("paint", -1.3f, -2.1f));
        EXPECT_FLOAT_EQ(obj("brushpaint")->getComponent<SpriteRenderer>()->color.a, 1.f);
        EXPECT_FLOAT_EQ(alpha("dr1"), 0.f);

        // Back with paint: the painting leg, wall 1, then wall 2.
        ASSERT_TRUE(waitUntilArmed("paint", 2.5f));
        EXPECT_EQ(s6::PaintCounter, 2);
        ASSERT_TRUE(rubUntilTaken(-3.77f, -0.5f, 2.0f));
        EXPECT_TRUE(GameManager::Instance()->a1);
        EXPECT_FALSE(GameManager::Instance()->a2);
        EXPECT_GT(alpha("wall1"), 1.f);
        EXPECT_FLOAT_EQ(at("dr2").x, 100.f);
        EXPECT_FLOAT_EQ(alpha("wall2"), 0.f);

        ASSERT_TRUE(waitUntilArmed("paint", 2.5f));
        EXPECT_EQ(s6::PaintCounter, 2);
        EXPECT_NEAR(at("paint").x, 1.5f, 1e-4f);
        float wall1Done = alpha("wall1");
        ASSERT_TRUE(rubUntilTaken(3.99f, 0.2f, 2.5f));
        EXPECT_TRUE(GameManager::Instance()->a2);
        EXPECT_FLOAT_EQ(alpha("wall1"), wall1Done);  // its zone no longer reacts
        EXPECT_FLOAT_EQ(at("dr3").x, 100.f);

        // Brush and paint box leave; the trays come in pairs.
        g.run(1.05f);
        EXPECT_NEAR(at("paint").x, 6.06f, 1e-4f);
        EXPECT_NEAR(at("painbox").y, -4.3f, 1e-4f);
        for (int pair = 1; pair <= 4; ++pair) {
            SCOPED_TRACE("pair " + std::to_string(pair));
            int a = 2 * pair - 1, b = 2 * pair;
            ASSERT_TRUE(waitUntilArmed(num("item", b), 2.5f));
            EXPECT_TRUE(armed(num("item", a)));
            EXPECT_NEAR(at(num("btn", a)).x, kTrayIn, 1e-4f);
            EXPECT_NEAR(at(num("btn", b)).x, kTrayIn, 1e-4f);
            EXPECT_EQ(obj("Scene6")->getComponent<s6>()->value, a);
            // The second of the pair first: the pair stays until both are placed.
            Vec3 hb = at(num("hint", b));
            ASSERT_TRUE(dragUntilTaken(num("item", b), hb.x, hb.y));
            EXPECT_TRUE(g.log().contains("Chummi Number " + std::to_string(b)));
            EXPECT_FLOAT_EQ(alpha(num("item", b)), 0.f);
            EXPECT_FLOAT_EQ(alpha(num("hint", b)), 1.f);
            g.run(1.3f);
            EXPECT_NEAR(at(num("btn", a)).x, kTrayIn, 1e-4f);
            Vec3 ha = at(num("hint", a));
            ASSERT_TRUE(dragUntilTaken(num("item", a), ha.x, ha.y));
            EXPECT_EQ(s6::dgcounter, 2 * pair);
            g.run(1.25f);
            EXPECT_NEAR(at(num("btn", a)).x, kTrayOut, 1e-4f);
            EXPECT_NEAR(at(num("btn", b)).x, kTrayOut, 1e-4f);
        }

        // The ninth tray comes alone, and only its own item is armed.
        ASSERT_TRUE(waitUntilArmed("item9", 2.5f));
        EXPECT_NEAR(at("btn9").x, kTrayIn, 1e-4f);
        EXPECT_NEAR(at("btn8").x, kTrayOut, 1e-4f);
        EXPECT_FALSE(armed("item8"));
        Vec3 h9 = at("hint9");
        ASSERT_TRUE(dragUntilTaken("item9", h9.x, h9.y));
        EXPECT_EQ(s6::dgcounter, 9);
        EXPECT_TRUE(g.log().contains("Chummi Number 9"));
        g.run(1.25f);
        EXPECT_NEAR(at("btn9").x, kTrayOut, 1e-4f);
        EXPECT_NEAR(at("btn7").x, kTrayOut, 1e-4f);
        EXPECT_NEAR(at("btn8").x, kTrayOut, 1e-4f);

        // Circles, home, retry pop in one after another; then they go live.
        EXPECT_FALSE(buttonOn("home"));
        EXPECT_EQ(obj("home")->getComponent<BoxCollider>(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return buttonOn("retry"); }, 3));
        for (const char* n : {"circle1", "circle3", "home", "retry"})
            EXPECT_FLOAT_EQ(obj(n)->transform().localScale().x, 1.f) << n;
        for (const char* n : {"home", "retry"}) {
            EXPECT_TRUE(buttonOn(n)) << n;
            EXPECT_NE(obj(n)->getComponent<BoxCollider>(), nullptr) << n;
            EXPECT_NE(obj(n)->getComponent("ButtonEffect"), nullptr) << n;
        }
        EXPECT_TRUE(obj("IconAdCanvas")->activeSelf());
        g.run(1.1f);
        EXPECT_NEAR(at("next").x, 8.91f, 0.21f);
        EXPECT_FLOAT_EQ(at("next").y, -1.14f);
        EXPECT_TRUE(heard("task5"));
        EXPECT_TRUE(heard("task4"));
        EXPECT_LE(maxPaintCounter, 2);
        expectNoErrorLines();
    }
};

TEST_F(FinaleScene, LightsWallsTraysThenNextLoadsScene7) {
    // Left over from an earlier visit.
    s6::PaintCounter = 2;
    s6::dgcounter = 9;
    GameManager::Instance()->a1 = GameManager::Instance()->a2 = true;
    ASSERT_TRUE(g.load("Scene6"));
    g.frames(1);
    EXPECT_EQ(s6::PaintCounter, 0);
    EXPECT_EQ(s6::dgcounter, 0);
    EXPECT_FALSE(GameManager::Instance()->a1);
    EXPECT_FALSE(GameManager::Instance()->a2);
    EXPECT_TRUE(obj("Obj")->activeSelf());
    g.frames(1);  // the removals take effect at the end of the first frame
    for (const char* n : {"home", "retry"}) {
        EXPECT_EQ(obj(n)->getComponent<BoxCollider>(), nullptr) << n;
        EXPECT_FALSE(buttonOn(n)) << n;
    }
    // The overlay covers the switch while the bar grows.
    g.run(1);
    g.press("btn");
    g.run(0.5f);
    EXPECT_TRUE(buttonOn("btn"));
    EXPECT_FLOAT_EQ(alpha("black"), 1.f);
    playToFinale();
    if (HasFatalFailure()) return;
    g.press("next");
    EXPECT_TRUE(g.runUntilScene("Scene7", 2));
}

struct Leave {
    const char* button;
    const char* scene;
};
struct FinaleLeave : FinaleScene, ::testing::WithParamInterface<Leave> {};

TEST_P(FinaleLeave, ResetsArrowCheckAndLoadsItsScene) {
    CollisionScript::ArrowCheck = 5;  // the crane scene was finished
    ASSERT_TRUE(g.load("Scene6"));
    playToFinale();
    if (HasFatalFailure()) return;
    EXPECT_EQ(CollisionScript::ArrowCheck, 5);
    g.press(GetParam().button);
    ASSERT_TRUE(g.runUntilScene(GetParam().scene, 2));
    EXPECT_EQ(CollisionScript::ArrowCheck, 1);

    // Playing the finale again starts with both walls unpainted.
    ASSERT_TRUE(GameManager::Instance()->a1 && GameManager::Instance()->a2);
    ASSERT_TRUE(g.loadOnly("Scene6"));
    g.frames(1);
    EXPECT_FALSE(GameManager::Instance()->a1);
    EXPECT_FALSE(GameManager::Instance()->a2);
    EXPECT_EQ(s6::PaintCounter, 0);
    EXPECT_EQ(s6::dgcounter, 0);
}

INSTANTIATE_TEST_SUITE_P(HomeAndRetry, FinaleLeave,
                         ::testing::Values(Leave{"home", "Scene1"}, Leave{"retry", "Scene2"}),
                         [](const auto& info) { return std::string(info.param.button); });

// Every zone, settle point and target lies in view; what leaves goes behind
// the foreground (the tree, the lawn, the shed).
TEST_F(FinaleScene, LayoutKeepsTargetsInViewAndExitsHidden) {
    ASSERT_TRUE(g.load("Scene6"));
    Camera* cam = g->mainCamera();
    Vec2 half = cam->halfExtents(g->screenSize());
    auto inView = [&](float x, float y) { return x > -half.x && x < half.x && y > -half.y && y < half.y; };
    const float points[][2] = {{-4.84f, -2.93f}, {-2.69f, 1.91f}, {3.26f, -2.7f}, {4.72f, 3.17f},
                               {-2.46f, -2.89f}, {-0.19f, -1.39f}, {-1.175713f, -1.166152f}, {1.5f, -2.44584f},
                               {kTrayIn, 1.3f}, {8.91f + 0.55f, -1.14f}};
    for (const auto& p : points) EXPECT_TRUE(inView(p[0], p[1])) << p[0] << ", " << p[1];
    for (int k = 1; k <= 9; ++k) {
        Vec3 h = at(num("hint", k));
        EXPECT_TRUE(inView(h.x, h.y)) << k;
    }
    auto covers = [&](const char* cover, float x, float y, float w, float h) {
        Vec3 c = at(cover);
        const SpriteDef* d = obj(cover)->getComponent<ToolkitSprite>()->def();
        return c.x - d->size.x / 2 < x - w / 2 && c.x + d->size.x / 2 > x + w / 2 && c.y - d->size.y / 2 < y - h / 2 &&
               c.y + d->size.y / 2 > y + h / 2;
    };
    // The brush leaves at any height it may finish wall 2 at.
    // The tree's trunk is 0.44 of its width.
    const float trunk = 0.44f * obj("tree")->getComponent<ToolkitSprite>()->def()->size.x;
    for (float y : {-2.7f, 0.f, 3.17f}) EXPECT_TRUE(covers("tree", 6.06f, y, 0.8f, 1.6f)) << y;
    EXPECT_GT(trunk, 0.8f);
    EXPECT_NEAR(at("tree").x, 6.06f, trunk / 2 - 0.4f);
    EXPECT_TRUE(covers("ground", -1.29f, -4.3f, 2.0f, 1.2f));
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(covers("shed", kTrayOut, at(num("btn", k)).y, 1.5f, 1.4f)) << k;
}

// While the ninth tray is out, the script also makes the placed (hidden)
// "item8" draggable again, behind the shed. The guard the ninth tray carries
// keeps every touch on it away, even where its large touch area reaches past
// the shed; the ninth item itself takes touches all over its own area.
TEST_F(FinaleScene, TheSpareItemBehindTheShedCannotBeTakenWhileTheNinthTrayIsOut) {
    ASSERT_TRUE(g.load("Scene6"));
    g.run(8);  // past the ad break, whose shade takes every touch
    obj("btn9")->transform().setPosition({kTrayIn, 1.8f, 0});
    GameObject* item8 = obj("item8");
    item8->getComponent<ToolkitSprite>()->color.a = 0;  // placed earlier
    item8->addComponent<dg>();
    g.frames(2);
    Vec3 rest = at("item8");
    Vec2 lo, hi;
    item8->getComponent<BoxCollider>()->worldBounds(lo, hi);
    // Both trays pulse (their jelly effect squeezes them to 0.85 at most), each in its own time.
    for (Vec3 squeeze : {Vec3{1, 1, 1}, Vec3{0.85f, 1, 1}, Vec3{1, 0.85f, 1}}) {
        obj("btn9")->transform().setLocalScale(squeeze);
        for (float u : {0.02f, 0.5f, 0.98f})
            for (float v : {0.02f, 0.5f, 0.98f}) {
                Vec2 p{lo.x + (hi.x - lo.x) * u, lo.y + (hi.y - lo.y) * v};
                g.down(p.x, p.y);
                for (int i = 1; i <= 10; ++i) g.move(p.x + (1.9f - p.x) * i / 10.f, p.y + (2.55f - p.y) * i / 10.f);
                g.up();
                EXPECT_EQ(at("item8"), rest) << "a touch at " << p.x << ", " << p.y << " took the hidden item";
            }
    }
    obj("btn9")->transform().setLocalScale({1, 1, 1});
    EXPECT_EQ(g.log().count("Chummi Number 8"), 0u);
    // The ninth item's own area is whole: a touch anywhere on it picks it up.
    obj("item9")->addComponent<dg>();
    g.frames(2);
    obj("item9")->getComponent<BoxCollider>()->worldBounds(lo, hi);
    for (Vec2 p : {Vec2{lo.x + 0.05f, lo.y + 0.05f}, Vec2{hi.x - 0.05f, lo.y + 0.05f}}) {
        Vec3 before = at("item9");
        g.down(p.x, p.y);
        g.move(p.x + 0.5f, p.y + 0.5f);
        EXPECT_NEAR(at("item9").x, before.x + 0.5f, 1e-3f) << p.x << ", " << p.y;
        g.up();
    }
}

// The same play as a script of the headless runner (tests/e2e/scene6.txt).
TEST(FinaleSceneScript, PlaysToScene7) {
    std::string trace, failure;
    ASSERT_EQ(runE2eScript("scene6.txt", "Scene6", trace, failure), 0) << failure;
    for (const char* wall : {"wall1", "wall2"}) {
        size_t at = trace.find(std::string("obj ") + wall + " ");
        ASSERT_NE(at, std::string::npos) << wall;
        std::string line = trace.substr(at, trace.find('\n', at) - at);
        EXPECT_NE(line.find(" alpha=1.01 "), std::string::npos) << line;  // fully painted
    }
    for (int n = 1; n <= 9; ++n)
        EXPECT_NE(trace.find("log info Chummi Number " + std::to_string(n) + "\n"), std::string::npos) << n;
    EXPECT_NE(trace.find("obj home active=1 pos=-1.8,-4.4,0 lpos=-1.8,-4.4,0 rot=2.5 scale=1,1,1 "), std::string::npos);
    EXPECT_NE(trace.find("scene Scene7 6"), std::string::npos) << trace;
}

// A scene that lacks everything the steps name: each step writes one error
// line per missing object and goes on; nothing crashes.
TEST(FinaleSceneContent, MissingObjectsAreReportedNotTouched) {
    std::string error;
    auto content = test::contentFromTextUnchecked(
        {R"({"name": "Scene6", "buildIndex": 5, "objects": [{"name": "Scene6", "components": [{"type": "s6"}]}]})"},
        error);
    ASSERT_NE(content, nullptr) << error;
    HeadlessGame g(HeadlessGame::Setup{.content = content});
    ASSERT_TRUE(g.loadOnly("Scene6"));
    g.frames(2);
    EXPECT_EQ(g.log().count("s6: no active object \"home\""), 1u);
    EXPECT_GE(g.log().count("s6: no active object \"circle1\""), 1u);
    GameObject* scene = g.find("Scene6");
    for (const char* step : {"lighton", "paintmove", "PaintDg", "moveitem", "butonsin", "btndg", "butonsout", "finalbuttons", "scalebtns", "retrysscale", "stopbtn", "paintDg", "rateus", "rateusscale", "endscene", "nexteffect"})
        EXPECT_TRUE(g->sendMessage(scene, step)) << step;
    g.run(1);
    EXPECT_EQ(g.scene(), "Scene6");
}

}  // namespace
}  // namespace hh
