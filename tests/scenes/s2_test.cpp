// The truck scene played as a child plays it: hold the arrow until the
// gripper touches each load, watch the load land on the lorry, then press
// the arrow that leads on.
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "scenes/s2.h"
#include "support/headless_game.h"
#include "support/scene_probe.h"
#include "touch/press_button.h"

namespace hh {
namespace {

using test::HeadlessGame;
using test::runE2eScript;

std::string item(int n) { return "item" + std::to_string(n); }

struct TruckScene : test::SceneProbe {
    bool arrowOn() { return obj("arr1")->getComponent<PressButton>()->enabled(); }

    /// Runs until the arrow is offered again (or `limit` seconds pass).
    bool waitForArrow(float limit) {
        return waitUntil([&] { return arrowOn(); }, limit);
    }
    /// Holds the arrow until the gripper's contact hides the load's marker.
    int holdUntilContact(int n) {
        Vec3 a = at("arr1");
        g.down(a.x, a.y);
        int frames = 0;
        while (alpha("dr" + std::to_string(n)) != 0.f && frames < 60 * 8) {
            g.frames(1);
            ++frames;
        }
        g.up();
        return frames;
    }
};

TEST_F(TruckScene, SevenLoadsOntoTheLorryThenOnToScene3) {
    s2::counter = 5;  // left over from an earlier visit
    ASSERT_TRUE(g.load("Scene2"));
    g.frames(2);
    EXPECT_EQ(s2::counter, 1);
    EXPECT_FALSE(arrowOn());
    EXPECT_FLOAT_EQ(alpha("arr1"), 0.5f);
    for (int n = 2; n <= 7; ++n) EXPECT_FALSE(obj(item(n))->getComponent<BoxCollider>()->enabled()) << n;

    // Lorry in (3 s), then the loader (2 s), then the arrow is offered.
    ASSERT_TRUE(waitForArrow(6));
    EXPECT_FLOAT_EQ(at("car").x, 0.84f);
    EXPECT_FLOAT_EQ(at("lift").x, 4.172707f);
    EXPECT_FLOAT_EQ(alpha("arr1"), 1.f);

    // A short press drives the loader a little; it stays put once released.
    Vec3 a = at("arr1");
    g.down(a.x, a.y);
    g.run(0.1f);
    g.up();
    g.run(0.2f);  // the button sends its touch-up once it has scaled back
    float stopped = at("lift").x;
    float wheel = obj("t1")->transform().eulerAngles().z;
    EXPECT_LT(stopped, 4.172707f);
    g.run(0.5f);
    EXPECT_FLOAT_EQ(at("lift").x, stopped);
    EXPECT_FLOAT_EQ(obj("t1")->transform().eulerAngles().z, wheel);  // wheels paused too
    EXPECT_FLOAT_EQ(alpha("dr1"), 1.f);

    const Vec2 slot[8] = {{}, {0.9191507f, 1.582801f}, {1.87f, 0.721348f}, {0.4f, 0.721348f},
                          {0.4f, 0.721348f}, {-1.435755f, 0.969f}, {-1.435755f, 0.969f}, {-1.435755f, 0.969f}};
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE("load " + std::to_string(n));
        ASSERT_LT(holdUntilContact(n), 60 * 8) << "the gripper never reached the load";
        EXPECT_GT(at("lift").x, -2.3f);
        EXPECT_FALSE(arrowOn());
        EXPECT_FLOAT_EQ(alpha("arr1"), 0.5f);
        for (int m = n + 1; m <= 7; ++m) EXPECT_FLOAT_EQ(alpha("dr" + std::to_string(m)), 1.f);

        // The pick: arm under the load, jaws close, swing up, the load flies
        // to its slot (about 3 s); then the counter moves on.
        int frames = 0;
        while (s2::counter == n && frames++ < 60 * 4) g.frames(1);
        ASSERT_EQ(s2::counter, n + 1);
        EXPECT_GT(frames, 170);
        EXPECT_NEAR(at(item(n)).x, slot[n].x, 1e-4f);
        EXPECT_NEAR(at(item(n)).y, slot[n].y, 1e-4f);
        if (n < 7) {
            ASSERT_TRUE(waitForArrow(1));
            EXPECT_NEAR(obj(item(n))->transform().localScale().x, 0.5f, 1e-4f);
        }
        if (n == 2) {
            g.run(2);  // the lorry moves up with the first two loads
            EXPECT_FLOAT_EQ(at("car").x, 0.f);
            EXPECT_EQ(obj(item(1))->transform().parent(), &obj("car")->transform());
            EXPECT_EQ(obj(item(2))->transform().parent(), &obj("car")->transform());
            EXPECT_NEAR(at(item(2)).x, 1.87f - 0.84f, 0.01f);
        }
        if (n == 4) {
            g.run(2);
            EXPECT_FLOAT_EQ(at("car").x, -1.67f);
            EXPECT_NE(obj(item(5))->transform().parent(), &obj("car")->transform());
        }
    }
    EXPECT_EQ(s2::counter, 8);

    // Departure: everything drives off to the left, then the finish.
    g.run(0.6f);
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(obj(item(n))->transform().parent(), &obj("car")->transform()) << n;
    g.run(3.2f);
    EXPECT_FLOAT_EQ(at("lift").x, -6.49f);
    EXPECT_FLOAT_EQ(at("car").x, -6.51f);
    EXPECT_FLOAT_EQ(at("arr1").x, -5.15f);
    EXPECT_FALSE(arrowOn());
    g.run(1.1f);  // the arrow bounces in
    Vec3 next = at("next");
    EXPECT_NEAR(next.x, 3.775702f, 0.21f);  // it may already bob sideways
    EXPECT_FLOAT_EQ(next.y, -0.8414562f);
    EXPECT_TRUE(heard("task5"));
    EXPECT_TRUE(heard("task4"));

    // Loads and vehicles are out of view at their departure targets.
    Camera* cam = g->mainCamera();
    Vec2 half = cam->halfExtents(g->screenSize());
    float left = cam->transform().position().x - half.x;
    for (int n = 1; n <= 7; ++n) EXPECT_LT(at(item(n)).x + 0.3f, left) << n;
    EXPECT_LT(at("arr1").x + 0.5f, left);
    for (const char* part : {"carbed", "liftbody"}) {
        float halfWidth = obj(part)->getComponent<ToolkitSprite>()->def()->size.x / 2;
        EXPECT_LT(at(part).x + halfWidth, left) << part;
    }

    // Every object and component a step names is in the scene.
    expectNoErrorLines();

    g.press("next");
    EXPECT_TRUE(g.runUntilScene("Scene3", 2));
}

// The same play as a script of the headless runner (tests/e2e/scene2.txt),
// timed as a child would act: fixed waits, holds and drags.
TEST(TruckSceneScript, PlaysToScene3) {
    std::string trace, failure;
    ASSERT_EQ(runE2eScript("scene2.txt", "Scene2", trace, failure), 0) << failure;
    EXPECT_NE(trace.find("obj car active=1 pos=0,0,0 "), std::string::npos);      // after the second load
    EXPECT_NE(trace.find("obj car active=1 pos=-1.67,0,0 "), std::string::npos);  // after the fourth
    EXPECT_NE(trace.find("obj car active=1 pos=-6.51,0,0 "), std::string::npos);  // gone
    EXPECT_NE(trace.find("scene Scene3 "), std::string::npos) << trace;
}

// A scene that lacks everything the steps name: each step writes one error
// line per missing object and goes on; nothing crashes.
TEST(TruckSceneContent, MissingObjectsAreReportedNotTouched) {
    std::string error;
    auto content = test::contentFromTextUnchecked(
        {R"({"name": "Scene2", "buildIndex": 1, "objects": [{"name": "Scene2", "components": [{"type": "s2"}]}]})"},
        error);
    ASSERT_NE(content, nullptr) << error;
    HeadlessGame g(HeadlessGame::Setup{.content = content});
    ASSERT_TRUE(g.loadOnly("Scene2"));
    g.frames(2);
    EXPECT_EQ(g.log().count("s2: no active object \"car\""), 1u);  // the lorry's drive in
    EXPECT_EQ(g.log().count("s2: no active object \"item1\""), 1u);
    GameObject* scene = g.find("Scene2");
    for (const char* step : {"carstop", "truck", "truckstop", "truckbtntrue", "truckdown", "truckup", "backscene",
                             "pick1", "pushup", "outobj", "resetpart", "carstop2", "outtruck", "endscene",
                             "nexteffect"})
        EXPECT_TRUE(g->sendMessage(scene, step)) << step;
    g.run(1);
    EXPECT_EQ(g.scene(), "Scene2");
}

}  // namespace
}  // namespace hh
