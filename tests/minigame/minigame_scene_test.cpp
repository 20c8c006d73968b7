// The runner minigame played headless through its scene file, as a child
// would: wait for the ad break and the buttons, press the jump buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "minigame/destroy_obj.h"
#include "minigame/minigame.h"
#include "minigame/wall_generate.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprites.h"
#include "support/headless_game.h"

namespace hh {
namespace {

// Flight ranges over level ground, from the jump speeds and the runner's gravity.
float range(const test::HeadlessGame& g, float vx, float vy, Engine& e) {
    (void)g;
    float grav = 9.81f * e.find("MainObj")->getComponent<Rigidbody2D>()->gravityScale;
    return vx * 2 * vy / grav;
}

class MinigameScene : public ::testing::Test {
protected:
    void SetUp() override {
        // Statics outlive scenes, and so tests in one program.
        Minigame::SingleTapButton = Minigame::DoubleTapButton = Minigame::isGrounded = false;
        WallGenerate::PrevNumberStore = 1;
        DestroyObj::CamMovementStop = true;
        ASSERT_TRUE(g.loadOnly("Minigame"));
    }

    test::HeadlessGame g;

    GameObject* runner() { return g.find("MainObj"); }
    WallGenerate* walls() { return runner() ? runner()->getComponent<WallGenerate>() : nullptr; }
    float bar() { return g.find("ProgressBar")->getComponent<SpriteRenderer>()->size.x; }
    bool buttonsLive() {
        auto* c = g.find("SingleTap")->getComponent<BoxCollider>();
        return c->enabled() && g.find("DoubelTap")->getComponent<BoxCollider>()->enabled();
    }
    Vec3 cameraPos() { return g.find("MinigameCamera")->transform().position(); }

    // Ad break (≈3.8 s) and the buttons arriving (2 s).
    void waitUntilReady() {
        for (int i = 0; i < 60 * 10 && !buttonsLive(); ++i) g.frames(1);
        ASSERT_TRUE(buttonsLive());
        g.run(0.2f);
    }

    // Runs until the landing of the jump in flight is counted, the runner is
    // gone or time runs out; returns whether a landing was counted.
    bool flyUntilSettled(float maxSeconds = 6) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            g.frames(1);
            if (!runner()) return false;
            if (!Minigame::isGrounded) {
                g.run(0.1f);
                return true;
            }
        }
        return false;
    }

    struct Choice {
        const char* button;
        float miss;  // distance of the predicted landing from the next wall's centre
    };
    // The next wall ahead of the runner, and how far each jump would land from its centre.
    std::pair<Choice, Choice> choices() {
        float x = runner()->transform().position().x;
        std::optional<float> next;
        for (const ObjectRef& w : walls()->Walls) {
            float wx = w->transform().position().x;
            if (wx > x + 1.2f && (!next || wx < *next)) next = wx;
        }
        EXPECT_TRUE(next.has_value());
        Engine& e = g.engine();
        Choice single{"SingleTap", std::fabs(x + range(g, 3, 3, e) - *next)};
        Choice dbl{"DoubelTap", std::fabs(x + range(g, 4, 4.1f, e) - *next)};
        return {single, dbl};
    }
};

TEST_F(MinigameScene, AChildAimingForTheNextWallWinsAfter26CountedLandings) {
    waitUntilReady();
    int landings = 0;
    for (int jump = 0; jump < 40 && !g.log().contains("Game Over"); ++jump) {
        ASSERT_TRUE(Minigame::SingleTapButton) << "jump " << jump;
        auto [single, dbl] = choices();
        g.press(single.miss <= dbl.miss ? single.button : dbl.button);
        ASSERT_TRUE(flyUntilSettled()) << "missed at jump " << jump;
        ++landings;
        if (!g.log().contains("Game Over")) EXPECT_NEAR(bar(), 0.15f * landings, 1e-3f);
    }
    EXPECT_EQ(landings, 26);
    EXPECT_NEAR(bar(), 3.75f, 1e-3f);  // the winning landing adds nothing
    EXPECT_FALSE(Minigame::SingleTapButton);
    EXPECT_FALSE(Minigame::DoubleTapButton);
    EXPECT_TRUE(walls()->Walls.empty());
    ASSERT_NE(g.find("NextBtn"), nullptr);
    ASSERT_NE(g.find("ReplayBtn"), nullptr);
    for (const char* b : {"SingleTap", "DoubelTap"}) {
        Vec3 p = g.find(b)->transform().localPosition();
        EXPECT_EQ(p, (Vec3{-3.53f, -6.73f, 0})) << b;
    }
    auto sounds = g.sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Task"), sounds.end());
    EXPECT_TRUE(g.find("starpar")->getComponent<ParticleSystem>()->isPlaying());

    // Next puts the time scale back before "Scene2" loads in the background.
    EXPECT_GT(g->time().timeScale, 1);
    g.press("NextBtn");
    EXPECT_EQ(g->time().timeScale, 1);
    EXPECT_TRUE(g.runUntilScene("Scene2", 2));
    EXPECT_EQ(g->time().timeScale, 1);
}

TEST_F(MinigameScene, FallingIntoTheFailZoneFreezesTheCameraAndOffersReplay) {
    waitUntilReady();
    // Always the jump that lands farther from the next wall, until one misses.
    for (int jump = 0; jump < 26 && runner(); ++jump) {
        auto [single, dbl] = choices();
        g.press(single.miss > dbl.miss ? single.button : dbl.button);
        flyUntilSettled();
    }
    ASSERT_EQ(runner(), nullptr);
    EXPECT_FALSE(DestroyObj::CamMovementStop);
    EXPECT_FALSE(g.log().contains("Game Over"));
    auto sounds = g.sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "GameFail"), sounds.end());
    ASSERT_NE(g.find("ReplayBtn"), nullptr);
    EXPECT_EQ(g.find("NextBtn"), nullptr);
    Vec3 frozen = cameraPos();
    g.run(2);
    EXPECT_EQ(cameraPos(), frozen);
    g.run(1);  // the buttons have faded out
    EXPECT_EQ(g.find("SingleTap")->getComponent<SpriteRenderer>()->color.a, 0);

    g.press("ReplayBtn");
    g.frames(2);
    EXPECT_EQ(g->activeBuildIndex(), 15);
    EXPECT_EQ(g->time().timeScale, 1);
    ASSERT_NE(runner(), nullptr);
    EXPECT_TRUE(DestroyObj::CamMovementStop);
}

TEST_F(MinigameScene, FirstSpawnIsTemplate1At333AfterAFreshStartAnd432AfterATemplate2) {
    g.frames(2);  // the runner stands in the first wall's spawn trigger
    ASSERT_EQ(walls()->Walls.size(), 3u);
    float last = walls()->Walls[1]->transform().position().x;
    EXPECT_NEAR(walls()->Walls[2]->transform().position().x - last, 3.33f, 1e-4f);
    EXPECT_EQ(walls()->Walls[2]->transform().position().y, -3.8f);

    // Play on until the wall spawned last is a template 2, then replay.
    waitUntilReady();
    for (int jump = 0; jump < 25 && WallGenerate::PrevNumberStore != 2; ++jump) {
        auto [single, dbl] = choices();
        g.press(single.miss <= dbl.miss ? single.button : dbl.button);
        ASSERT_TRUE(flyUntilSettled());
    }
    ASSERT_EQ(WallGenerate::PrevNumberStore, 2);
    g->sendMessage(g.find("Minigame"), "Replay");
    g.frames(3);
    ASSERT_EQ(walls()->Walls.size(), 3u);
    GameObject* first = walls()->Walls[2].get();
    last = walls()->Walls[1]->transform().position().x;
    EXPECT_NEAR(first->transform().position().x - last, 4.32f, 1e-4f);
    EXPECT_EQ(first->getComponent<BoxCollider2D>()->size.x, 2.0f);  // template 1's width
    EXPECT_EQ(WallGenerate::PrevNumberStore, 1);
}

TEST_F(MinigameScene, ABounceWithoutAJumpIsNotCounted) {
    waitUntilReady();
    g.press("SingleTap");
    ASSERT_TRUE(flyUntilSettled());
    EXPECT_NEAR(bar(), 0.15f, 1e-4f);
    Minigame::SingleTapButton = Minigame::DoubleTapButton = false;
    Vec3 p = runner()->transform().position();
    runner()->transform().setPosition({p.x, p.y + 0.5f, p.z});  // it drops back onto the wall
    g.run(1);
    EXPECT_NEAR(runner()->transform().position().y, p.y, 1e-3f);
    EXPECT_NEAR(bar(), 0.15f, 1e-4f);
    EXPECT_FALSE(Minigame::SingleTapButton);
}

TEST_F(MinigameScene, AJumpAfterTheRunnerIsDestroyedChangesNothing) {
    waitUntilReady();
    runner()->transform().setPosition({0, -7.5f, 0});  // straight into the fail zone
    g.frames(1);
    ASSERT_EQ(runner(), nullptr);
    GameObject* m = g.find("Minigame");
    for (const char* jump : {"SingleTap", "DoubleTap"}) {
        g->sendMessage(m, jump);
        EXPECT_EQ(g->time().timeScale, 1);
        EXPECT_TRUE(Minigame::SingleTapButton);
        EXPECT_TRUE(Minigame::DoubleTapButton);
        EXPECT_FALSE(Minigame::isGrounded);
    }
    EXPECT_EQ(m->getComponent<Minigame>()->speed, 0);
}

TEST_F(MinigameScene, IsGroundedSurvivesAReplaySoTheFirstTouchDownCounts) {
    waitUntilReady();
    g.press("DoubelTap");
    ASSERT_TRUE(Minigame::isGrounded);
    EXPECT_EQ(g->time().timeScale, 3);
    g->sendMessage(g.find("Minigame"), "Replay");  // in mid-air
    g.frames(1);
    EXPECT_TRUE(Minigame::isGrounded);
    g.frames(2);  // the new runner stands on the first wall
    EXPECT_FALSE(Minigame::isGrounded);
    EXPECT_NEAR(bar(), 0.15f, 1e-4f);
}

TEST_F(MinigameScene, ButtonsOnlyRespondAfterTheOpening) {
    // Jump buttons sit off screen with their colliders off through the ad break.
    g.run(3);
    EXPECT_FALSE(buttonsLive());
    EXPECT_TRUE(g.log().contains("progress bar working.."));
    while (!g.log().contains("in else") && g->time().time < 10) g.frames(1);
    double requested = g->time().time;
    while (!buttonsLive() && g->time().time < 15) g.frames(1);
    EXPECT_NEAR(g->time().time - requested, 2.0, 2.5 / 60);  // 0.3 + 1 + 0.7 after the interstitial request
    waitUntilReady();
    Vec3 s = g.find("SingleTap")->transform().position();
    Vec3 d = g.find("DoubelTap")->transform().position();
    EXPECT_NEAR(s.x, -3.53f, 1e-3f);
    EXPECT_NEAR(s.y, -2.42f, 1e-3f);
    EXPECT_NEAR(d.x, 3.53f, 1e-3f);
    EXPECT_NEAR(g.find("barBg")->transform().position().y, 1.79f, 1e-3f);
    EXPECT_EQ(g.find("LoadingPanel"), nullptr);
    // A second press in the air does nothing.
    g.press("SingleTap");
    EXPECT_EQ(g->time().timeScale, 2);
    EXPECT_EQ(g.find("Minigame")->getComponent<Minigame>()->jump, 3);
    g.press("DoubelTap");
    EXPECT_EQ(g->time().timeScale, 2);
    EXPECT_EQ(g.find("Minigame")->getComponent<Minigame>()->jump, 3);
}

}  // namespace
}  // namespace hh
