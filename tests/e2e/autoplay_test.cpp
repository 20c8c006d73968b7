// The whole game played by itself, headless, from the logo to "Scene7".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay.h"
#include "minigame/minigame.h"
#include "support/headless_game.h"
#include "touch/collision_script.h"
#include "support/script_run.h"

namespace hh {
namespace {

using test::HeadlessGame;

struct Played {
    std::vector<std::string> scenes;
    Autoplay::Status status = Autoplay::Status::playing;
    std::string failure;
};

Played playThrough(HeadlessGame& g, int rounds, float limitSeconds) {
    // Statics outlive scenes, and so tests in one program: start as a fresh run does.
    CollisionScript::ArrowCheck = 1;
    Minigame::isGrounded = false;
    Played p;
    Autoplay::Settings s;
    s.rounds = rounds;
    Autoplay a(g.engine(), s);
    a.onScene = [&](const std::string& scene, double) { p.scenes.push_back(scene); };
    std::vector<InputEvent> events;
    for (int f = 0; f < static_cast<int>(limitSeconds * 60); ++f) {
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
    EXPECT_EQ(p.scenes, (std::vector<std::string>{"Scene1", "Minigame", "Scene2", "Scene3", "Scene5", "Scene4",
                                                  "Scene6", "Scene7"}));
    for (const auto& [level, line] : g.log().lines())
        if (level == LogLevel::error) ADD_FAILURE() << line;
}

TEST(Autoplay, GoesRoundThroughHomeAndRetry) {
    HeadlessGame g;
    ASSERT_TRUE(g.load("Scene1"));
    Played p = playThrough(g, 3, 3000);
    EXPECT_EQ(p.status, Autoplay::Status::finished) << p.failure;
    // Round one ends at home (the menu again), round two at retry (the truck scene).
    const std::vector<std::string> want{"Scene1", "Minigame", "Scene2", "Scene3", "Scene5", "Scene4", "Scene6",
                                        "Scene1", "Minigame", "Scene2", "Scene3", "Scene5", "Scene4", "Scene6",
                                        "Scene2", "Scene3", "Scene5", "Scene4", "Scene6", "Scene7"};
    EXPECT_EQ(p.scenes, want);
}

TEST(Autoplay, TheProgramPlaysHeadlessAndSaysWhereItIs) {
    std::string dir = ::testing::TempDir() + "hh-autoplay";
    auto r = test::runHammerhouse("--headless --autoplay --data-dir " + dir + "/data --screenshot-dir " + dir +
                                  "/shots");
    EXPECT_EQ(r.code, 0) << r.err;
    for (const char* scene : {"Scene1", "Minigame", "Scene2", "Scene3", "Scene5", "Scene4", "Scene6", "Scene7"})
        EXPECT_NE(r.out.find(std::string("autoplay: ") + scene + " at "), std::string::npos) << scene << "\n" << r.out;
    EXPECT_NE(r.out.find("screenshot: " + dir + "/shots/Scene5.png"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace hh
