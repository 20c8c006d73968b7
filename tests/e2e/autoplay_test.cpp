// The whole game played by itself, headless, from the logo to "Scene7".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "content/chain.h"
#include "minigame/minigame.h"
#include "platform/physics/collider.h"
#include "support/headless_game.h"
#include "touch/collision_script.h"
#include "support/script_run.h"

namespace hh {
namespace {

using test::HeadlessGame;

// Drives the game frame by frame with Autoplay choosing the input, and checks which scenes it
// reaches and how each run ends. In playThrough each pass asks step for this frame's events and
// then hands them to the engine, so the play depends on frame count and not on real time. The
// scene tests load a scene first and then put the shared CollisionScript and Minigame statics back
// to their starting values. The last two tests run the built program instead and judge it by exit
// code and printed text.
struct Played {
    std::vector<std::string> scenes;
    Autoplay::Status status = Autoplay::Status::playing;
    std::string failure;
};

Played playThrough(HeadlessGame& g, int rounds, float limitSeconds) {
    // Statics outlive scenes, and so tests in one program: start as a fresh run does.
    CollisionScript::ArrowCheck = 1;
    Minigame::isGrounded = false;
    Minigame::earned = {};  // what a failed run earned for its replay
    Minigame::replaying = false;
    Played p;
    Autoplay::Settings s;
    s.rounds = rounds;
    Autoplay a(g.engine(), s);
    // Called for the scene already loaded too, which is why the expected lists begin with
    // "Scene1". The lambda holds a reference to p, so p must outlive the Autoplay.
    a.onScene = [&](const std::string& scene, double) { p.scenes.push_back(scene); };
    std::vector<InputEvent> events;
    // The limit is in game seconds at 60 frames each: 1200 gives 72000 frames. Running out leaves
    // the status at playing, which the callers' check for finished reports as a failure.
    for (int f = 0; f < static_cast<int>(limitSeconds * 60); ++f) {
        // The vector is reused, so last frame's input must go before step fills it again.
        events.clear();
        p.status = a.step(events);
        if (p.status != Autoplay::Status::playing) break;
        g.engine().frame(1 / 60.f, events);
    }
    p.failure = a.failure();
    return p;
}

TEST(Autoplay, PlaysFromTheLogoToScene7) {
    HeadlessGame g;
    ASSERT_TRUE(g.load("Scene1"));
    Played p = playThrough(g, 1, 1200);
    EXPECT_EQ(p.status, Autoplay::Status::finished) << p.failure;
    EXPECT_EQ(p.scenes, SceneChain::game().order());
    for (const auto& [level, line] : g.log().lines())
        if (level == LogLevel::error) ADD_FAILURE() << line;
}

TEST(Autoplay, GoesRoundThroughHomeAndRetry) {
    HeadlessGame g;
    ASSERT_TRUE(g.load("Scene1"));
    Played p = playThrough(g, 3, 3000);
    EXPECT_EQ(p.status, Autoplay::Status::finished) << p.failure;
    // Round one ends at home (the menu again), round two at retry (the truck scene).
    const std::vector<std::string> chain = SceneChain::game().order();
    std::vector<std::string> want(chain.begin(), chain.end() - 1);  // to the finale, then home
    want.insert(want.end(), chain.begin(), chain.end() - 1);         // again, then retry
    want.insert(want.end(), std::find(chain.begin(), chain.end(), "Scene2"), chain.end());
    EXPECT_EQ(p.scenes, want);
}

// A grown-up's play-time limit rests the game at the end of a scene; only a
// grown-up ends the rest, so the autoplay steps in as one (the gear, the
// gate's numbers, "Play on") and the rounds go on from the scene that was next.
TEST(Autoplay, PlaysOnPastARestAsAGrownUp) {
    HeadlessGame g;
    g->store().setInt("PlayMinutes", 10);
    ASSERT_TRUE(g.load("Scene1"));
    std::vector<std::string> trace;
    g->addTraceListener([&](std::string_view ev) {
        if (ev.rfind("rest ", 0) == 0 || ev.rfind("gate ", 0) == 0) trace.emplace_back(ev);
    });
    Played p = playThrough(g, 3, 3000);
    EXPECT_EQ(p.status, Autoplay::Status::finished) << p.failure;
    const std::vector<std::string> want{"Scene1", "Minigame", "Scene2", "Scene3", "Scene5", "Scene4", "Scene6",
                                        "Scene1", "Minigame", "Scene2", "Scene3", "Scene5", "Scene4", "Scene6",
                                        "Scene2", "Scene3", "Rest",   "Scene5", "Scene4", "Scene6", "Scene7"};
    EXPECT_EQ(p.scenes, want);
    EXPECT_EQ(trace, (std::vector<std::string>{"rest due", "rest show Scene5", "gate open rest", "gate pass rest",
                                               "rest goon Scene5"}));
}

// Autoplay takes over from states a child leaves a scene in and finishes it.
TEST(Autoplay, PlaysOnFromWhereAChildLeftTheScene) {
    // One starting state: load scene, let before disturb it, then expect Autoplay to reach next. A
    // plain function pointer is enough because the lambdas capture nothing and get the game as
    // their argument.
    struct Case {
        const char* name;
        const char* scene;
        const char* next;
        void (*before)(HeadlessGame&);
    };
    const Case cases[] = {
        {"consent answered at once", "Scene1", "Minigame",
         [](HeadlessGame& g) { g.press("acceptbtn"); }},
        {"every panel opened out of turn", "Scene1", "Minigame",
         [](HeadlessGame& g) {
             g.press("policylink");
             g.run(1);
             g.backKey();
             g.run(1);
         }},
        {"a lost run replayed under the same name", "Minigame", "Scene2",
         [](HeadlessGame& g) {
             auto live = [&] {
                 // Taps count as live once SingleTap exists and its box is enabled.
                 auto* c = g.find("SingleTap") ? g.find("SingleTap")->getComponent<BoxCollider>() : nullptr;
                 return c && c->enabled();
             };
             // Waits at most 1800 frames, 30 seconds of play, for that.
             for (int f = 0; f < 60 * 30 && !live(); ++f) g.frames(1);
             // Jumping at once from the start wall, both ways, until the run is lost.
             for (int i = 0; i < 40 && !(g.find("ReplayBtn") && live()); ++i) {
                 g.press(i % 2 ? "DoubelTap" : "SingleTap");
                 g.run(0.4f);
                 GameObject* r = g.find("ReplayBtn");
                 // Finding ReplayBtn is not enough: it must also stand above y = -20 with no
                 // NextBtn present. The replay itself is left for Autoplay to press.
                 if (r && r->transform().position().y > -20 && !g.find("NextBtn")) break;
             }
         }},
        {"three early taps on the loader's arrow", "Scene2", "Scene3",
         [](HeadlessGame& g) {
             for (int i = 0; i < 3; ++i) {
                 g.press("arr1");
                 g.run(0.4f);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessGame g;
        ASSERT_TRUE(g.load(c.scene));
        // Must come before c.before, or the reset would wipe whatever that lambda left in these
        // statics.
        CollisionScript::ArrowCheck = 1;
        Minigame::isGrounded = false;
        Minigame::earned = {};  // what a failed run earned for its replay
        Minigame::replaying = false;
        c.before(g);
        Autoplay::Settings s;
        // Ends the run at the case's next scene instead of playing on through the chain.
        s.finalScene = c.next;
        Autoplay a(g.engine(), s);
        std::vector<InputEvent> events;
        Autoplay::Status status = Autoplay::Status::playing;
        // Allows 24000 frames, 400 seconds. Unlike playThrough, the frame still runs after the
        // step that finishes.
        for (int f = 0; f < 60 * 400 && status == Autoplay::Status::playing; ++f) {
            events.clear();
            status = a.step(events);
            g.engine().frame(1 / 60.f, events);
        }
        EXPECT_EQ(status, Autoplay::Status::finished) << a.failure();
        EXPECT_EQ(g.scene(), c.next);
    }
}

TEST(Autoplay, TheProgramPlaysHeadlessAndSaysWhereItIs) {
    std::string dir = test::makeTempDir("hh-autoplay");
    auto r = test::runHammerhouse("--headless --autoplay --data-dir " + dir + "/data --screenshot-dir " + dir +
                                  "/shots");
    EXPECT_EQ(r.code, 0) << r.err;
    for (const std::string& scene : SceneChain::game().order())
        EXPECT_NE(r.out.find("autoplay: " + scene + " at "), std::string::npos) << scene << "\n" << r.out;
    EXPECT_NE(r.out.find("screenshot: " + dir + "/shots/Scene5.png"), std::string::npos) << r.out;
}

TEST(Monkey, AStormOfRandomInputThenAutoplayFinishesTheScene) {
    std::string dir = test::makeTempDir("hh-monkey");
    auto r = test::runHammerhouse("--headless --monkey 600 --seed 3 --data-dir " + dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("monkey: 600 events"), std::string::npos) << r.out;
    // Any "error" in the error stream fails the test, even when the exit code is 0.
    EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
    EXPECT_EQ(test::runHammerhouse("--monkey 10").code, 2);  // headless only
}

}  // namespace
}  // namespace hh
