// The crane scene played as a child plays it: fit the rope, hook each item
// and steer it over its place with the arrow pad, then hammer the four nail
// spots and press the arrow that leads on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/rating/rating_popup.h"
#include "platform/render/sprites.h"
#include "scenes/s5.h"
#include "support/headless_game.h"
#include "support/scene_probe.h"
#include "touch/collision_script.h"
#include "touch/press_button.h"

namespace hh {
namespace {

using test::HeadlessGame;
using test::runE2eScript;

std::string named(const char* prefix, int n) { return prefix + std::to_string(n); }

struct CraneScene : test::SceneProbe {
    void SetUp() override { CollisionScript::ArrowCheck = 1; }
    void TearDown() override { CollisionScript::ArrowCheck = 1; }

    s5& script() { return *obj("Scene5")->getComponent<s5>(); }
    bool padOn() {
        bool on = true;
        for (int k = 1; k <= 4; ++k) on = on && obj(named("arr", k))->getComponent<PressButton>()->enabled();
        return on;
    }

    /// Holds the arrow that brings the hooked item towards its place along
    /// one axis, and lets go once it is over the place (or it is placed).
    void steer(int n, bool xAxis) {
        auto gap = [&] {
            Vec3 a = at(named("itemhint", n)), b = at(named("hint", n));
            return xAxis ? b.x - a.x : b.y - a.y;
        };
        float d = gap();
        if (std::fabs(d) < 0.1f) return;
        const char* arrow = xAxis ? (d > 0 ? "arr4" : "arr3") : (d > 0 ? "arr2" : "arr1");
        Vec3 a = at(arrow);
        g.down(a.x, a.y);
        for (int i = 0; i < 60 * 6 && script().itemmatch; ++i) {
            float now = gap();
            if (std::fabs(now) < 0.05f || (now > 0) != (d > 0)) break;
            g.frames(1);
        }
        g.up();
    }
};

TEST_F(CraneScene, RopeTenItemsFourStrikesThenOnToScene4) {
    ASSERT_TRUE(g.load("Scene5"));
    g.frames(2);
    EXPECT_FALSE(padOn());
    EXPECT_FLOAT_EQ(alpha("arr1"), 0.5f);
    EXPECT_FLOAT_EQ(alpha("arrcenter"), 0.5f);
    EXPECT_TRUE(obj("hrcol1")->getComponent<BoxCollider>()->isTrigger);
    for (int k = 2; k <= 4; ++k) EXPECT_FALSE(obj(named("hrcol", k))->getComponent<BoxCollider>()->isTrigger) << k;

    // Phase 1: the rope piece comes in and is fitted onto its outline.
    g.run(1.1f);
    EXPECT_FLOAT_EQ(at("roopp").x, -2.7f);
    EXPECT_FLOAT_EQ(at("roopp").y, -2.575517f);
    g.dragOnto("roopp", "roophint", 0.6f);
    EXPECT_FLOAT_EQ(alpha("roophint"), 1.f);
    EXPECT_FLOAT_EQ(alpha("roopp"), 0.f);
    EXPECT_EQ(script().itemcounter, 1);

    // Phase 2: ten items, each hooked and steered over its place.
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("item " + std::to_string(n));
        g.run(1.1f);
        EXPECT_FLOAT_EQ(at(named("item", n)).x, -2.7f);
        EXPECT_FLOAT_EQ(at(named("item", n)).y, -2.575517f);
        EXPECT_FALSE(padOn());
        g.dragOnto(named("item", n), named("itemhint", n), 0.6f);
        ASSERT_TRUE(script().itemmatch);
        EXPECT_FLOAT_EQ(alpha(named("itemhint", n)), 1.f);
        EXPECT_FLOAT_EQ(alpha(named("hint", n)), 0.5f);
        EXPECT_TRUE(padOn());

        for (int tries = 0; tries < 3 && script().itemmatch; ++tries) {
            steer(n, true);
            steer(n, false);
        }
        ASSERT_FALSE(script().itemmatch) << "never placed";
        EXPECT_FLOAT_EQ(alpha(named("hint", n)), 1.f);
        EXPECT_FLOAT_EQ(alpha(named("itemhint", n)), 0.f);
        EXPECT_FALSE(padOn());

        // The rope always goes back to rest, even when the arrow was held
        // through the placement, and the next item is called.
        waitUntil([&] { return script().itemcounter == n + 1; }, 1.5f);
        ASSERT_EQ(script().itemcounter, n + 1);
        EXPECT_FLOAT_EQ(at("rope").x, 3.04f);
        EXPECT_FLOAT_EQ(at("rope").y, 3.89f);
    }

    // Rope and pad leave; the hammer comes in.
    g.run(1.05f);
    EXPECT_FLOAT_EQ(at("rope").x, 6.07f);
    EXPECT_FLOAT_EQ(at("arrparent").y, -2.87f);
    EXPECT_LT(at("arr2").y + 0.5f, -5.f);  // the pad is below the screen
    const Vec2 strike[5] = {{}, {2.636668f, 0.4071931f}, {-0.7559688f, 0.3629894f}, {1.866068f, -1.270165f},
                            {0.3377948f, -1.255182f}};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("strike " + std::to_string(k));
        waitUntil([&] { return obj("hammer")->getComponent<BoxCollider>()->enabled(); }, 1.5f);
        EXPECT_EQ(script().hammercounter, k);
        EXPECT_NEAR(at("hammer").y, -2.409531f, 1e-4f);
        g.clearRecords();
        // Drag the hammer towards the spot a frame at a time until it strikes.
        Vec3 from = at("hammer"), to = at(named("hrcol", k));
        g.down(from.x, from.y);
        for (int i = 1; i <= 36 && CollisionScript::ArrowCheck == k; ++i)
            g.move(from.x + (to.x - from.x) * i / 36.f, from.y + (to.y - from.y) * i / 36.f);
        g.up();
        ASSERT_EQ(CollisionScript::ArrowCheck, k + 1);
        EXPECT_FLOAT_EQ(at("hammer").x, strike[k].x);
        EXPECT_FLOAT_EQ(at("hammer").y, strike[k].y);
        EXPECT_EQ(obj(named("ring", k))->transform().localPosition().x, 100.f);
        EXPECT_TRUE(heard("hammersound"));

        // It strikes for 2 s, then tilts back and is called in again.
        int frames = 1;
        for (; frames < 60 * 3 && script().hammercounter == k; ++frames) g.frames(1);
        EXPECT_NEAR(frames, 120, 2);
        EXPECT_FLOAT_EQ(at("hammer").x, strike[k].x);
        EXPECT_NEAR(obj("hammer")->transform().localEulerAngles().z, 343.f, 1e-3f);
    }
    EXPECT_EQ(CollisionScript::ArrowCheck, 5);
    // The job looks finished: every nail stands where it was struck, no dashed ring is left in view.
    Vec2 half = g->mainCamera()->halfExtents(g->screenSize());
    for (GameObject* o : g->objects()) {
        auto* ts = o->getComponent<ToolkitSprite>();
        if (!ts || ts->sprite != "nail spot" || !o->activeInHierarchy() || ts->color.a <= 0) continue;
        Vec3 p = o->transform().position();
        EXPECT_FALSE(std::fabs(p.x) < half.x + 1 && std::fabs(p.y) < half.y + 1) << o->name() << " still shows its ring";
    }
    for (int k = 1; k <= 4; ++k) {
        GameObject* nail = obj(named("hrcol", k));
        EXPECT_EQ(nail->getComponent<ToolkitSprite>()->sprite, "nail");
        EXPECT_FLOAT_EQ(nail->getComponent<ToolkitSprite>()->color.a, 1.f);
        EXPECT_LT(std::fabs(at(named("hrcol", k)).x), half.x);
    }

    // The hammer goes back to its shelf and the scene finishes.
    g.run(1.05f);
    EXPECT_EQ(script().hammercounter, 5);
    EXPECT_FLOAT_EQ(at("hammer").x, 5.94f);
    EXPECT_FLOAT_EQ(at("hammer").y, strike[4].y);
    g.run(1.05f);
    EXPECT_NEAR(at("next").x, -1.23f, 0.21f);
    EXPECT_FLOAT_EQ(at("next").y, -2.49f);
    EXPECT_TRUE(g->rating().shown());
    EXPECT_TRUE(heard("task5"));
    EXPECT_TRUE(heard("task4"));
    expectNoErrorLines();

    int events = g->rating().customEvents();
    g.press("next");
    EXPECT_TRUE(g.runUntilScene("Scene4", 2));
    EXPECT_EQ(g->rating().customEvents(), events + 1);
    EXPECT_EQ(CollisionScript::ArrowCheck, 5);  // survives the scene change
}

// Every point the scene's steps fix lies on screen, with room for the
// object standing there.
TEST_F(CraneScene, FixedPointsAreOnScreen) {
    ASSERT_TRUE(g.load("Scene5"));
    Camera* cam = g->mainCamera();
    Vec2 half = cam->halfExtents(g->screenSize());
    Vec3 c = cam->transform().position();
    auto onScreen = [&](Vec2 p) {
        return p.x - 0.5f > c.x - half.x && p.x + 0.5f < c.x + half.x && p.y - 0.45f > c.y - half.y &&
               p.y + 0.45f < c.y + half.y;
    };
    Vec3 hang = obj("itemhint1")->transform().localPosition();
    std::vector<Vec2> points = {{-2.7f, -2.575517f}, {3.380175f, -2.409531f}, {-1.23f, -2.49f}, {5.94f, -1.255182f},
                                {2.636668f, 0.4071931f}, {-0.7559688f, 0.3629894f}, {1.866068f, -1.270165f},
                                {0.3377948f, -1.255182f}};
    for (float x : {-2.48f, 2.8f, 3.04f})
        for (float y : {1.9f, 3.89f}) points.push_back({x + hang.x, y + hang.y});  // a hooked item at the limits
    Vec3 cable = at("roophint");
    points.push_back({cable.x, cable.y});
    for (int n = 1; n <= 10; ++n) {
        Vec3 p = at(named("hint", n));
        points.push_back({p.x, p.y});
        // The place can be reached by steering: the hooked item's travel covers it.
        EXPECT_GE(p.x, -2.48f + hang.x) << n;
        EXPECT_LE(p.x, 2.8f + hang.x) << n;
        EXPECT_GE(p.y, 1.9f + hang.y) << n;
        EXPECT_LE(p.y, 3.89f + hang.y) << n;
    }
    for (Vec2 p : points) EXPECT_TRUE(onScreen(p)) << p.x << ", " << p.y;
}

// Each arrow drives the rope to its limit at 2 units a second; other numbers
// start nothing.
TEST_F(CraneScene, ArrowNumbersDriveTheRopeToItsLimits) {
    struct Case {
        int num;
        Vec2 end;
    };
    const Case cases[] = {{1, {3.04f, 1.9f}}, {2, {3.04f, 3.89f}}, {3, {-2.48f, 3.89f}},
                          {4, {2.8f, 3.89f}}, {0, {3.04f, 3.89f}}, {5, {3.04f, 3.89f}}};
    ASSERT_TRUE(g.load("Scene5"));
    g.frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        obj("rope")->transform().setPosition({3.04f, 3.89f, 0});
        g->sendMessage(obj("Scene5"), "machinedown", c.num);
        g.run(0.5f);
        const Vec2 start{3.04f, 3.89f};
        float run = std::hypot(at("rope").x - start.x, at("rope").y - start.y);
        float way = std::hypot(c.end.x - start.x, c.end.y - start.y);
        EXPECT_NEAR(run, std::min(way, 1.f), 0.035f);  // half a second's run, or all the way
        g.run(3.f);
        EXPECT_FLOAT_EQ(at("rope").x, c.end.x);
        EXPECT_FLOAT_EQ(at("rope").y, c.end.y);
    }
}

// A finger that slides off the arrow before lifting sends no machineup: the
// rope runs on to its limit instead of stopping where the finger let go.
TEST_F(CraneScene, SlidingOffAnArrowSendsNoMachineup) {
    ASSERT_TRUE(g.load("Scene5"));
    g.frames(2);
    script().itemcounter = 1;
    g->sendMessage(obj("Scene5"), "btntrue");
    ASSERT_TRUE(padOn());

    Vec3 a = at("arr3");
    g.down(a.x, a.y);
    g.run(0.3f);
    g.move(0, -4.5f);  // off the arrow, onto nothing
    g.run(0.2f);
    g.up();
    float released = at("rope").x;
    g.run(3.5f);
    EXPECT_LT(at("rope").x, released - 1.f);
    EXPECT_FLOAT_EQ(at("rope").x, -2.48f);

    // Lifting the finger on the arrow stops the rope where it is.
    a = at("arr4");
    g.down(a.x, a.y);
    g.run(0.5f);
    g.up();
    g.run(0.2f);
    float stopped = at("rope").x;
    EXPECT_GT(stopped, -2.48f);
    g.run(1);
    EXPECT_FLOAT_EQ(at("rope").x, stopped);
}

// Coming back to the crane scene without passing the finale's home or retry
// buttons: ArrowCheck is still 5, no nail spot is armed and the hammer
// strikes nothing.
TEST_F(CraneScene, SecondVisitWithoutTheFinaleArmsNothing) {
    CollisionScript::ArrowCheck = 5;
    ASSERT_TRUE(g.load("Scene5"));
    g.frames(2);
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(obj(named("hrcol", k))->getComponent<BoxCollider>()->isTrigger) << k;

    // Straight to the hammer phase.
    script().itemcounter = 10;
    g->sendMessage(obj("Scene5"), "itemsmovein");
    g.run(2.2f);
    ASSERT_TRUE(obj("hammer")->getComponent<BoxCollider>()->enabled());
    Vec3 rest = at("hammer");

    g.clearRecords();
    g.dragOnto("hammer", "hrcol1", 0.6f, /*release*/ false);
    for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(alpha(named("dr", k)), 0.f) << k;
    g.up();
    EXPECT_NEAR(at("hammer").x, rest.x, 0.25f);  // back home, give or take its bob
    EXPECT_NEAR(at("hammer").y, rest.y, 1e-4f);
    EXPECT_FALSE(heard("hammersound"));
    EXPECT_EQ(CollisionScript::ArrowCheck, 5);
    EXPECT_EQ(script().hammercounter, 1);
}

// The same play as a script of the headless runner (tests/e2e/scene5.txt),
// as a child would act: waits, drags, and each arrow held until the item
// hangs over its place or is set there.
TEST(CraneSceneScript, PlaysToScene4) {
    CollisionScript::ArrowCheck = 1;
    std::string trace, failure;
    ASSERT_EQ(runE2eScript("scene5.txt", "Scene5", trace, failure), 0) << failure;
    // Each place was dumped once its item was set: shown in full.
    for (int n = 1; n <= 10; ++n) {
        size_t at = trace.find("obj hint" + std::to_string(n) + " ");
        ASSERT_NE(at, std::string::npos) << n;
        std::string line = trace.substr(at, trace.find('\n', at) - at);
        EXPECT_NE(line.find(" alpha=1 "), std::string::npos) << line;
    }
    EXPECT_NE(trace.find("obj hammer active=1 pos=0.337795,-1.25518,0 "), std::string::npos);  // fourth strike
    EXPECT_NE(trace.find("rating show"), std::string::npos);
    EXPECT_NE(trace.find("scene Scene4 "), std::string::npos) << trace;
    CollisionScript::ArrowCheck = 1;
}

// A scene that lacks everything the steps name: each step writes one error
// line per missing object and goes on; nothing crashes.
TEST(CraneSceneContent, MissingObjectsAreReportedNotTouched) {
    std::string error;
    auto content = test::contentFromTextUnchecked(
        {R"({"name": "Scene5", "buildIndex": 4, "objects": [{"name": "Scene5", "components": [{"type": "s5"}]}]})"},
        error);
    ASSERT_NE(content, nullptr) << error;
    HeadlessGame g(HeadlessGame::Setup{.content = content});
    ASSERT_TRUE(g.loadOnly("Scene5"));
    g.frames(2);
    EXPECT_EQ(g.log().count("s5: no active object \"roopp\""), 1u);
    EXPECT_EQ(g.log().count("s5: no active object \"arr1\""), 1u);
    GameObject* scene = g.find("Scene5");
    for (const char* step : {"rooppDg", "itemsmovein", "itemDg", "btntrue", "btnfalse", "machineup", "ropereset",
                             "hammermovein", "hammerDg", "backscene", "stophammer", "endscene", "nexteffect"})
        EXPECT_TRUE(g->sendMessage(scene, step)) << step;
    EXPECT_TRUE(g->sendMessage(scene, "machinedown", 1));
    g.run(3);  // the placement test runs every frame meanwhile; the delayed stophammer comes
    EXPECT_EQ(g.scene(), "Scene5");
}

}  // namespace
}  // namespace hh
