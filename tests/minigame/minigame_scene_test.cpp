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

class MinigameScene : public ::testing::Test {
protected:
    void SetUp() override {
        // Statics outlive scenes, and so tests in one program.
        Minigame::SingleTapButton = Minigame::DoubleTapButton = Minigame::isGrounded = false;
        Minigame::earned = {};  // what a failed run earned for its replay
        Minigame::replaying = false;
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

    bool pulsing(const char* button) { return g.find(button)->transform().localScale().x > 1.001f; }
    // The button that pulses, once the buttons respond again (null if none does within 3 s).
    const char* hinted() {
        for (int i = 0; i < 180; ++i) {
            if (Minigame::SingleTapButton && pulsing("SingleTap")) return "SingleTap";
            if (Minigame::SingleTapButton && pulsing("DoubelTap")) return "DoubelTap";
            g.frames(1);
        }
        return nullptr;
    }
    // A press of the pulsing button and the flight after it, landed and counted.
    ::testing::AssertionResult jumpAsHinted() {
        const char* button = hinted();
        if (!button) return ::testing::AssertionFailure() << "no button pulses";
        g.press(button);
        if (!flyUntilSettled()) return ::testing::AssertionFailure() << "missed";
        return ::testing::AssertionSuccess();
    }
    static const char* other(const char* b) { return std::string(b) == "SingleTap" ? "DoubelTap" : "SingleTap"; }
};

TEST_F(MinigameScene, AChildFollowingThePulseWinsAfter26CountedLandings) {
    waitUntilReady();
    int landings = 0;
    for (int jump = 0; jump < 40 && !g.log().contains("Game Over"); ++jump) {
        ASSERT_TRUE(jumpAsHinted()) << "at jump " << jump;
        ++landings;
        if (!g.log().contains("Game Over")) { EXPECT_NEAR(bar(), 0.15f * landings, 1e-3f); }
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
    g.run(0.5f);  // no hint once the run is won
    EXPECT_FALSE(pulsing("SingleTap") || pulsing("DoubelTap"));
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
    // The button that does not pulse.
    g.press(other(hinted()));
    flyUntilSettled();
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

    // The press puts the time scale back (scene wiring); the replay gives the
    // failed run's back (issue 22).
    float reached = g->time().timeScale;
    g.press("ReplayBtn");
    g.frames(2);
    EXPECT_EQ(g->activeBuildIndex(), 15);
    EXPECT_EQ(g->time().timeScale, reached);
    ASSERT_NE(runner(), nullptr);
    EXPECT_TRUE(DestroyObj::CamMovementStop);
}

// Issue 22: a replay after a failure keeps the
// landings counted, the bar's fill and the time scale reached, starts again
// from the first wall, and its ad break and buttons take at most 2 s.
TEST_F(MinigameScene, AReplayAfterAFailureKeepsWhatTheChildEarnedAndItsWaitsTakeAtMost2s) {
    waitUntilReady();
    const int earned = 5;
    for (int jump = 0; jump < earned; ++jump) {
        g.press(hinted());
        ASSERT_TRUE(flyUntilSettled());
    }
    ASSERT_NEAR(bar(), 0.15f * earned, 1e-4f);
    g.press(other(hinted()));
    float reached = g->time().timeScale;  // the wrong jump's: 2 or 3
    EXPECT_GT(reached, 1);
    flyUntilSettled();
    ASSERT_EQ(runner(), nullptr);
    // The failure as before: sound, frozen camera, faded buttons, replay.
    auto sounds = g.sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "GameFail"), sounds.end());
    EXPECT_FALSE(DestroyObj::CamMovementStop);
    ASSERT_NE(g.find("ReplayBtn"), nullptr);
    g.run(1.2f);
    EXPECT_EQ(g.find("SingleTap")->getComponent<SpriteRenderer>()->color.a, 0);

    unsigned long loads = g->sceneLoads();
    g.press("ReplayBtn");
    ASSERT_NE(g->sceneLoads(), loads);
    double game0 = g->time().time, real0 = g->time().realtime;
    // From the first wall again, with the bar as the failed run left it.
    ASSERT_NE(runner(), nullptr);
    EXPECT_NEAR(bar(), 0.15f * earned, 1e-4f);
    g.frames(2);  // the runner stands in the starting wall's spawn trigger
    EXPECT_EQ(g->time().timeScale, reached);
    EXPECT_TRUE(g.find("LoadingPanel")->activeSelf());
    ASSERT_EQ(walls()->Walls.size(), 2u);
    EXPECT_LT(runner()->transform().position().x, walls()->Walls[1]->transform().position().x);
    while (!buttonsLive() && g->time().realtime - real0 < 10) {
        g.frames(1);
        EXPECT_GE(bar(), 0.15f * earned - 1e-4f);
    }
    ASSERT_TRUE(buttonsLive());
    EXPECT_LE(g->time().time - game0, 2.0);
    EXPECT_LE(g->time().realtime - real0, 2.0);
    EXPECT_GE(g->time().time - game0, 1.7 - 1e-3);  // 0.6 + 0.2 + 0.5 + 0.4 of game time
    EXPECT_EQ(g.find("LoadingPanel"), nullptr);
    EXPECT_NEAR(g.find("barBg")->transform().position().y, 1.79f, 1e-3f);
    // The runner failed in mid-air, so its first touch-down counts (isGrounded survives the load).
    EXPECT_NEAR(bar(), 0.15f * (earned + 1), 1e-4f);

    // The landings left to a win are the ones not yet earned: 26 in all.
    int landings = earned + 1;
    for (int jump = 0; jump < 40 && !g.log().contains("Game Over"); ++jump) {
        ASSERT_TRUE(jumpAsHinted()) << "at jump " << jump;
        ++landings;
    }
    EXPECT_EQ(landings, 26);
    EXPECT_NE(g.find("NextBtn"), nullptr);
}

// A replay of a won run, and a run from the menu after a failed one, start
// afresh: an empty bar; from the menu with the full opening.
TEST_F(MinigameScene, AReplayOfAWonRunAndARunFromTheMenuStartEmpty) {
    waitUntilReady();
    for (int jump = 0; jump < 40 && !g.log().contains("Game Over"); ++jump) {
        g.press(hinted());
        ASSERT_TRUE(flyUntilSettled());
    }
    ASSERT_TRUE(g.log().contains("Game Over"));
    g.press("ReplayBtn");
    EXPECT_EQ(bar(), 0);
    EXPECT_EQ(g->time().timeScale, 1);
    double t0 = g->time().time;
    while (!buttonsLive() && g->time().time - t0 < 10) g.frames(1);
    EXPECT_LE(g->time().time - t0, 2.0);  // still a replay: the short waits
    g.run(0.2f);
    EXPECT_EQ(bar(), 0);

    // A failure with some landings, then the menu's Play (a load without a replay).
    g.press(hinted());
    ASSERT_TRUE(flyUntilSettled());
    g.press(other(hinted()));
    flyUntilSettled();
    ASSERT_EQ(runner(), nullptr);
    ASSERT_GT(Minigame::earned.bar, 0);
    g->loadScene("Minigame");
    g.frames(1);
    EXPECT_EQ(bar(), 0);
    t0 = g->time().time;
    while (!buttonsLive() && g->time().time - t0 < 10) g.frames(1);
    EXPECT_GT(g->time().time - t0, 5.7);  // the full ad break (3.76 s) and the buttons (2 s)
}

TEST_F(MinigameScene, FirstSpawnIsTemplate1At333AfterAFreshStartAnd432AfterATemplate2) {
    g.frames(2);  // the runner stands in the starting wall's spawn trigger
    ASSERT_EQ(walls()->Walls.size(), 2u);
    float last = walls()->Walls[0]->transform().position().x;
    EXPECT_NEAR(walls()->Walls[1]->transform().position().x - last, 3.33f, 1e-4f);
    EXPECT_EQ(walls()->Walls[1]->transform().position().y, -3.8f);

    // Play on until the wall spawned last is a template 2, then replay.
    waitUntilReady();
    for (int jump = 0; jump < 25 && WallGenerate::PrevNumberStore != 2; ++jump) {
        g.press(hinted());
        ASSERT_TRUE(flyUntilSettled());
    }
    ASSERT_EQ(WallGenerate::PrevNumberStore, 2);
    g->sendMessage(g.find("Minigame"), "Replay");
    g.frames(3);
    ASSERT_EQ(walls()->Walls.size(), 2u);
    GameObject* first = walls()->Walls[1].get();
    last = walls()->Walls[0]->transform().position().x;
    EXPECT_NEAR(first->transform().position().x - last, 4.32f, 1e-4f);
    EXPECT_EQ(first->getComponent<SpriteRenderer>()->sprite, "wall1");
    EXPECT_EQ(WallGenerate::PrevNumberStore, 1);
}

TEST_F(MinigameScene, TheRightButtonPulsesFromTheSpawnOfItsWallUntilThePress) {
    g.frames(2);  // the first wall is spawned; the buttons have not come in yet
    ASSERT_EQ(walls()->Walls.size(), 2u);
    g.run(0.25f);
    EXPECT_TRUE(pulsing("DoubelTap"));  // only the long jump reaches it from the start
    EXPECT_EQ(g.find("SingleTap")->transform().localScale(), (Vec3{1, 1, 1}));
    waitUntilReady();
    g.press("DoubelTap");
    for (const char* b : {"SingleTap", "DoubelTap"}) EXPECT_EQ(g.find(b)->transform().localScale(), (Vec3{1, 1, 1}));
    // Still through the flight, until the runner passes the next wall's spawn trigger.
    size_t walls0 = walls()->Walls.size();
    while (walls()->Walls.size() == walls0 && g->time().time < 60) {
        EXPECT_FALSE(pulsing("SingleTap") || pulsing("DoubelTap"));
        g.frames(1);
    }
    g.run(0.3f);
    EXPECT_NE(pulsing("SingleTap"), pulsing("DoubelTap"));
}

TEST_F(MinigameScene, ABounceWithoutAJumpIsNotCounted) {
    waitUntilReady();
    g.press(hinted());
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
    runner()->transform().setPosition({0, -9.5f, 0});  // straight into the fail zone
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
