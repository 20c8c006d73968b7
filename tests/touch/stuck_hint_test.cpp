// Help when stuck: what a child who waits sees and hears, when, and that the
// scenes play exactly as before apart from it.
#include "touch/stuck_hint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ads/simulated_ad_network.h"
#include "support/scene_probe.h"
#include "support/script_run.h"
#include "touch/collision_script.h"

namespace hh {
namespace {

struct StuckHintTest : test::SceneProbe {
    std::vector<double> hintTimes;  // game seconds of "hint ..." lines
    std::vector<std::string> hintLines;
    size_t seen = 0;
    void frame() override {
        g.frames(1);
        const auto& lines = g.log().lines();
        for (; seen < lines.size(); ++seen)
            if (lines[seen].second.rfind("hint ", 0) == 0) {
                hintTimes.push_back(g->time().time);
                hintLines.push_back(lines[seen].second);
            }
    }
    void runFor(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) frame();
    }
    GameObject* bounce() { return g.find("hintbounce"); }
};

TEST_F(StuckHintTest, ComesAfterEightSecondsUntouchedThenEveryTwelveAndBouncesTheArrowIn) {
    ASSERT_TRUE(g.load("Scene3"));
    ASSERT_TRUE(waitUntil([&] { return armed("sandspoon"); }, 3));
    double offered = g->time().time;
    int cues = voiceCues();
    float arrowAlpha = alpha("Arrow3");
    Vec3 arrowAt = at("Arrow3");

    runFor(7.9f);
    EXPECT_TRUE(hintTimes.empty());
    EXPECT_EQ(bounce(), nullptr);
    runFor(0.2f);
    ASSERT_EQ(hintTimes.size(), 1u);
    EXPECT_NEAR(hintTimes[0] - offered, 8, 1.5 / 60);
    EXPECT_EQ(hintLines[0], "hint sandspoon");
    EXPECT_TRUE(heard("draghere"));
    EXPECT_EQ(voiceCues(), cues) << "none of the scene's own cues";

    // The copy of the first leg's arrow bounces in where the arrow is, and goes again.
    ASSERT_NE(bounce(), nullptr);
    EXPECT_NEAR(bounce()->transform().position().x, arrowAt.x, 1e-4);
    EXPECT_NEAR(bounce()->transform().position().y, arrowAt.y, 1e-4);
    EXPECT_EQ(bounce()->getComponent<ToolkitSprite>()->sprite, sprite("Arrow3")->sprite);
    runFor(0.7f);
    EXPECT_NEAR(bounce()->transform().localScale().x, obj("Arrow3")->transform().lossyScale().x, 1e-4);
    EXPECT_FLOAT_EQ(bounce()->getComponent<ToolkitSprite>()->color.a, 1);
    runFor(1.5f);
    EXPECT_EQ(bounce(), nullptr);
    EXPECT_FLOAT_EQ(alpha("Arrow3"), arrowAlpha) << "the scene's own arrow is left as it was";

    runFor(30);
    ASSERT_EQ(hintTimes.size(), 3u);
    EXPECT_NEAR(hintTimes[1] - offered, 20, 1.5 / 60);
    EXPECT_NEAR(hintTimes[2] - offered, 32, 1.5 / 60);
}

TEST_F(StuckHintTest, NeverWhileAFingerIsDownAndCountsAfreshAfterIt) {
    ASSERT_TRUE(g.load("Scene3"));
    ASSERT_TRUE(waitUntil([&] { return armed("sandspoon"); }, 3));
    runFor(5);
    // Held on the trowel without moving it, then a finger resting elsewhere.
    Vec3 p = at("sandspoon");
    g.down(p.x, p.y);
    runFor(20);
    g.up();
    EXPECT_TRUE(hintTimes.empty());
    g.down(-7, 3);
    runFor(15);
    g.up();
    EXPECT_TRUE(hintTimes.empty());
    double released = g->time().time;
    runFor(8.1f);
    ASSERT_EQ(hintTimes.size(), 1u);
    EXPECT_NEAR(hintTimes[0] - released, 8, 2.5 / 60);

    // A press during the bounce takes the copy away at once.
    runFor(0.3f);
    ASSERT_NE(bounce(), nullptr);
    g.down(p.x, p.y);
    g.frames(1);
    EXPECT_EQ(bounce(), nullptr);
    g.up();
}

TEST_F(StuckHintTest, NeverDuringAnAdAndButtonsGetTheirOwnCue) {
    g->store().setInt("ConsentSet", 1);  // answered before: the ads start with the menu
    ASSERT_TRUE(g.load("Scene1"));
    g.run(120);  // no interstitial in the game's first 120 s
    ASSERT_TRUE(g.loadOnly("Scene6"));
    auto* ads = SimulatedAdNetwork::of(g.engine());
    ASSERT_NE(ads, nullptr);
    ads->options().autoCloseAfter = -1;  // the ad stays until its close button
    ASSERT_TRUE(waitUntil([&] { return g->ads().screen().fullScreen != AdsScreen::FullScreen::none; }, 10));
    runFor(30);
    EXPECT_TRUE(hintTimes.empty()) << "the light switch waits behind the ad";
    ads->closeFullScreen();
    ASSERT_TRUE(waitUntil([&] { return g->ads().screen().fullScreen == AdsScreen::FullScreen::none; }, 2));
    double closed = g->time().time;
    runFor(8.2f);
    ASSERT_EQ(hintTimes.size(), 1u);
    EXPECT_NEAR(hintTimes[0] - closed, 8, 2.5 / 60);
    EXPECT_EQ(hintLines[0], "hint btn");
    EXPECT_TRUE(heard("presshere"));
    EXPECT_FALSE(heard("draghere"));
}

// Without the hint: the scene file without its include.
std::shared_ptr<const Content> withoutHint(const std::string& scene) {
    std::string text = test::readFile(std::string(HH_SOURCE_DIR) + "/assets/scenes/" + scene + ".json");
    for (std::string inc : {", \"shared/stuck_hint.json\"", ",\n  \"shared/stuck_hint.json\""}) {
        size_t at = text.find(inc);
        if (at != std::string::npos) text.erase(at, inc.size());
    }
    EXPECT_EQ(text.find("stuck_hint"), std::string::npos) << scene;
    std::vector<std::string> texts = {text};
    for (int n = 1; n <= 14; ++n)
        if ("Scene" + std::to_string(n) != scene)
            texts.push_back(test::readFile(std::string(HH_SOURCE_DIR) + "/assets/scenes/Scene" + std::to_string(n) + ".json"));
    texts.push_back(test::readFile(std::string(HH_SOURCE_DIR) + "/assets/scenes/Minigame.json"));
    std::string error;
    auto c = test::contentFromText(texts, error);
    EXPECT_NE(c, nullptr) << error;
    return c;
}

// The e2e script of the scene with a child who dawdles 21 s before every task,
// the finish arrow too.
std::string dawdling(const std::string& file) {
    std::istringstream in(test::readFile(std::string(HH_SOURCE_DIR) + "/tests/e2e/" + file));
    std::string out, line;
    while (std::getline(in, line)) {
        std::string op = line.substr(0, line.find(' '));
        bool task = op == "drag-onto" || op == "drag-to" || op == "drag" || op == "hold" || op == "press" ||
                    op == "tap" || op == "down";
        if (task)
            out += "wait 21\n";
        out += line + "\n";
    }
    return out;
}

std::string withoutHintLines(const std::string& trace, int& hints) {
    std::istringstream in(trace);
    std::string out, line;
    hints = 0;
    while (std::getline(in, line)) {
        // The time stamp stays: the hint must not shift anything either.
        if (line.find(" log info hint ") != std::string::npos) {
            ++hints;
            continue;
        }
        if (line.find(" sound draghere") != std::string::npos || line.find(" sound presshere") != std::string::npos)
            continue;
        out += line + "\n";
    }
    return out;
}

TEST(StuckHint, LeavesEveryConstructionScenesTraceAsItWas) {
    for (int n : {2, 3, 4, 5, 6}) {
        std::string scene = "Scene" + std::to_string(n);
        std::string script = dawdling("scene" + std::to_string(n) + ".txt");
        // The nail count outlives a scene, as it does in the game; each run starts at the first nail.
        CollisionScript::ArrowCheck = 1;
        test::ScriptResult with = test::runScriptText(script, scene);
        CollisionScript::ArrowCheck = 1;
        test::ScriptResult without = test::runScriptText(script, scene, withoutHint(scene));
        ASSERT_EQ(with.code, 0) << scene << ": " << with.failure;
        ASSERT_EQ(without.code, 0) << scene << ": " << without.failure;
        int hints = 0, none = 0;
        EXPECT_EQ(withoutHintLines(with.trace, hints), withoutHintLines(without.trace, none)) << scene;
        // Nothing more once the scene's finish has begun (its cheer).
        size_t cheer = with.trace.find(" sound task5");
        ASSERT_NE(cheer, std::string::npos) << scene;
        EXPECT_EQ(with.trace.find(" log info hint ", cheer), std::string::npos) << scene << ": a hint during the finish";
        EXPECT_GT(hints, 0) << scene << ": the dawdling child got no help";
        EXPECT_EQ(none, 0);
    }
}

}  // namespace
}  // namespace hh
