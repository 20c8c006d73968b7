// The cement and bricks scene played as a child plays it: six times the
// trowel to the tub, the trowel over the wall, and the brick onto its ghost;
// then the arrow that leads on to "Scene5".
#include <gtest/gtest.h>

#include <string>

#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "scenes/s3.h"
#include "support/headless_game.h"
#include "support/scene_probe.h"

namespace hh {
namespace {

using test::HeadlessGame;
using test::runE2eScript;

std::string num(const char* prefix, int n) { return prefix + std::to_string(n); }

struct CementScene : test::SceneProbe {
    /// Presses the item and moves the finger towards (x, y) in small steps,
    /// one frame each, until a drop rule takes the item (it loses its dg).
    /// The finger stays down, as a child's would, until the step after.
    bool dragUntilTaken(const std::string& name, float x, float y) {
        Vec3 from = at(name);
        g.down(from.x, from.y);
        for (int i = 1; i <= 60; ++i) {
            float t = i / 60.f;
            g.move(from.x + (x - from.x) * t, from.y + (y - from.y) * t);
            if (!armed(name)) return true;
        }
        return false;
    }
};

TEST_F(CementScene, SixCyclesBuildTheWallThenOnToScene5) {
    // Left over from an earlier visit.
    s3::counter = 9;
    s3::slicesounter = 6;
    s3::fixpos = 1.22f;
    s3::fixpos1 = 0.2f;
    ASSERT_TRUE(g.load("Scene3"));
    g.frames(1);
    EXPECT_EQ(s3::counter, 0);
    EXPECT_EQ(s3::slicesounter, 0);
    EXPECT_FLOAT_EQ(s3::fixpos, 0.53f);
    EXPECT_FLOAT_EQ(s3::fixpos1, -0.25f);
    const float startCars = at("carparent").x;

    const float seat[7] = {0, 0.76f, 0.99f, 1.22f, -0.1f, 0.05f, 0.2f};
    const char* look[7] = {"", "brick2", "wall back line", "brick2", "brick1", "wall one line", "brick1"};
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE("cycle " + std::to_string(k));
        // The trowel slides in and waits at the tub's side.
        ASSERT_TRUE(waitUntilArmed("sandspoon", 1.5f));
        EXPECT_EQ(s3::counter, 2 * k - 1);
        EXPECT_NEAR(at("sandspoon").x, 1.676967f, 1e-4f);
        EXPECT_NEAR(at("sandspoon").y, -2.101717f, 1e-4f);

        // Into the tub: seated there, loaded with cement, lifted out.
        int cues = voiceCues();
        ASSERT_TRUE(dragUntilTaken("sandspoon", -0.64f, -1.85f));
        Vec3 tub = obj("sandspoon")->transform().localPosition();
        EXPECT_FLOAT_EQ(tub.x, -0.1729472f);
        EXPECT_FLOAT_EQ(tub.y, -1.564636f);
        EXPECT_FLOAT_EQ(obj("maincement")->transform().localScale().x, 1.f);
        EXPECT_EQ(voiceCues(), cues + 1);
        g.up();

        // Loaded, it waits at its second place for the leg over the wall.
        ASSERT_TRUE(waitUntilArmed("sandspoon", 1.5f));
        EXPECT_EQ(s3::counter, 2 * k);
        EXPECT_NEAR(at("sandspoon").x, 2.171879f, 1e-4f);
        EXPECT_NEAR(at("sandspoon").y, -2.027526f, 1e-4f);
        // A drop on the tub now does nothing: the parity says "over the wall".
        ASSERT_FALSE(dragUntilTaken("sandspoon", -0.64f, -1.85f));
        g.up();
        g.frames(1);
        ASSERT_TRUE(armed("sandspoon"));

        float wallY = k <= 3 ? 0.f : -0.9f;  // the zone the hint arrow marks
        ASSERT_TRUE(dragUntilTaken("sandspoon", 1.f, wallY));
        Vec3 over = obj("sandspoon")->transform().localPosition();
        EXPECT_FLOAT_EQ(over.x, 1.227976f);
        EXPECT_NEAR(over.y, seat[k], 1e-5f);
        EXPECT_FLOAT_EQ(over.y, k <= 3 ? s3::fixpos : s3::fixpos1);
        g.up();

        // Tip (1 s), pour (2 s): the layer grows to full scale and the load empties.
        g.run(1.05f);
        EXPECT_EQ(s3::slicesounter, k);
        EXPECT_NEAR(obj("sandspoon")->transform().eulerAngles().z, 39.21f, 1e-3f);
        g.run(2.05f);
        EXPECT_FLOAT_EQ(obj(num("slice", k))->transform().localScale().x, 1.f);
        EXPECT_FLOAT_EQ(obj(num("slice", k))->transform().localScale().y, 1.f);
        EXPECT_FLOAT_EQ(obj("maincement")->transform().localScale().x, 0.f);
        if (k < 6) { EXPECT_FLOAT_EQ(obj(num("slice", k + 1))->transform().localScale().x, 0.05f); }

        // Trowel tips back and leaves; the brick comes up with its look.
        std::string b = num("b", k), ghost = num("brick", k);
        ASSERT_TRUE(waitUntilArmed(b, 3.5f));
        EXPECT_NEAR(at("sandspoon").y, -4.17f, 1e-4f);
        EXPECT_NEAR(at(b).y, -2.6f, 1e-4f);
        EXPECT_EQ(sprite(b)->def()->name, look[k]);
        EXPECT_EQ(g.log().count(std::to_string(k)), 1u);  // the brick number, alone on its line
        if (k == 6) { EXPECT_NEAR(at("next").y, 5.6f, 1e-4f) << "the finish waits for the sixth brick"; }

        Vec3 target = at(ghost);
        ASSERT_TRUE(dragUntilTaken(b, target.x, target.y));
        EXPECT_FLOAT_EQ(sprite(b)->color.a, 0.f);
        EXPECT_FLOAT_EQ(sprite(ghost)->color.a, 1.f);
        g.up();
    }

    // No seventh trowel: the arrow bounces in, stars and cheers.
    g.run(1.1f);
    EXPECT_FALSE(armed("sandspoon"));
    EXPECT_NEAR(at("sandspoon").y, -4.17f, 1e-4f);
    EXPECT_NEAR(at("next").x, 3.775702f, 0.21f);  // it may already bob sideways
    EXPECT_FLOAT_EQ(at("next").y, -0.8414562f);
    EXPECT_TRUE(heard("task5"));
    EXPECT_TRUE(heard("task4"));
    EXPECT_TRUE(obj("starpar1")->getComponent<ParticleSystem>()->isPlaying());

    // The traffic has looped all along (it restarts every 25 s) and still runs.
    EXPECT_GT(tween::count(obj("carparent")), 0);
    EXPECT_LT(at("carparent").x, startCars);

    expectNoErrorLines();

    g.press("next");
    EXPECT_TRUE(g.runUntilScene("Scene5", 2));
}

// Every settle point and zone of the scene lies in the camera's view, and the
// trowel's exit and the waiting bricks lie out of it or behind the grass.
TEST_F(CementScene, LayoutKeepsTargetsInViewAndExitsHidden) {
    ASSERT_TRUE(g.load("Scene3"));
    Camera* cam = g->mainCamera();
    Vec2 half = cam->halfExtents(g->screenSize());
    auto inView = [&](float x, float y) { return x > -half.x && x < half.x && y > -half.y && y < half.y; };
    const float points[][2] = {{-1.84f, -2.33f}, {0.56f, -1.31f}, {-1.27f, -1.46f}, {2.21f, 0.54f},
                               {1.227976f, 1.22f}, {1.676967f, -2.101717f}, {2.171879f, -2.027526f},
                               {3.775702f, -0.8414562f}, {4.4f, -2.6f}};
    for (const auto& p : points) EXPECT_TRUE(inView(p[0], p[1])) << p[0] << ", " << p[1];
    for (int n = 1; n <= 6; ++n) {
        Vec3 ghost = at(num("brick", n));
        EXPECT_TRUE(inView(ghost.x, ghost.y)) << n;
    }
    ToolkitSprite* grass = sprite("grass");
    float grassTop = at("grass").y + grass->def()->size.y / 2;
    float trowelTop = -4.17f + sprite("sandspoon")->def()->size.y / 2;
    EXPECT_LT(trowelTop, grassTop);
    EXPECT_GT(grass->sortingOrder, 59);  // over the trowel and its load
}

// The same play as a script of the headless runner (tests/e2e/scene3.txt).
TEST(CementSceneScript, PlaysToScene5) {
    std::string trace, failure;
    ASSERT_EQ(runE2eScript("scene3.txt", "Scene3", trace, failure), 0) << failure;
    for (const char* seat : {"0.76", "0.99", "1.22", "-0.1", "0.05", "0.2"})
        EXPECT_NE(trace.find(std::string("obj sandspoon active=1 pos=1.22798,") + seat + ",0 "), std::string::npos) << seat;
    for (int n = 1; n <= 6; ++n) {
        size_t at = trace.find("obj brick" + std::to_string(n) + " ");
        ASSERT_NE(at, std::string::npos) << n;
        std::string line = trace.substr(at, trace.find('\n', at) - at);
        EXPECT_NE(line.find(" alpha=1 "), std::string::npos) << line;  // the ghost is solid
    }
    EXPECT_NE(trace.find("scene Scene5 4"), std::string::npos) << trace;
}

// A scene that lacks everything the steps name: each step writes one error
// line per missing object and goes on; nothing crashes.
TEST(CementSceneContent, MissingObjectsAreReportedNotTouched) {
    std::string error;
    auto content = test::contentFromTextUnchecked(
        {R"({"name": "Scene3", "buildIndex": 2, "objects": [{"name": "Scene3", "components": [{"type": "s3"}]}]})"},
        error);
    ASSERT_NE(content, nullptr) << error;
    HeadlessGame g(HeadlessGame::Setup{.content = content});
    ASSERT_TRUE(g.loadOnly("Scene3"));
    g.frames(2);
    EXPECT_EQ(g.log().count("s3: no active object \"carparent\""), 1u);
    EXPECT_GE(g.log().count("s3: no active object \"sandspoon\""), 1u);
    GameObject* scene = g.find("Scene3");
    for (const char* step : {"spoonmovein", "spoonDg", "moveitem", "spoonmove2", "moveitem2", "parstart", "parstop", "outspoon", "BricksScenario", "BricksDg", "endscene", "nexteffect"})
        EXPECT_TRUE(g->sendMessage(scene, step)) << step;
    // One line per step that names the brick: BricksScenario and BricksDg.
    EXPECT_EQ(g.log().count("s3: no active object \"b1\""), 2u);
    g.run(1);
    EXPECT_EQ(g.scene(), "Scene3");
}

}  // namespace
}  // namespace hh
