// Autoplay's child who only taps (--tap-only, Easy touch on, one tap in four
// beside its aim) finishes every construction scene, seed after seed, on a
// tablet and on the widest phone.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/child_runs.h"
#include "support/headless_game.h"

namespace hh {
namespace {

TEST(Autoplay, TheTapOnlyChildFinishesEveryConstructionSceneOver30Seeds) {
    auto content = test::HeadlessGame::repoContent();
    auto scenes = workScenes();
    EXPECT_EQ(scenes.size(), 5u);
    for (const auto& [scene, next] : scenes)
        for (auto [w, h] : {std::pair{1024, 768}, std::pair{2520, 1080}}) {
            SCOPED_TRACE(scene + " at " + std::to_string(w) + "x" + std::to_string(h));
            SceneTable t = sceneTable(content, {.scene = scene, .next = next, .width = w, .height = h}, 30);
            EXPECT_EQ(t.finished, 30);
            EXPECT_GT(t.medianTaps, 0);
        }
}

// The same seed plays the same game; another seed, another.
TEST(Autoplay, TheTapOnlyChildIsTheSameForTheSameSeed) {
    auto content = test::HeadlessGame::repoContent();
    SceneSetup s{.scene = "Scene3", .next = "Scene5"};
    SceneRun a = playScene(content, s, 7), b = playScene(content, s, 7), c = playScene(content, s, 8);
    EXPECT_TRUE(a.finished);
    EXPECT_EQ(a.gameSeconds, b.gameSeconds);
    EXPECT_EQ(a.taps, b.taps);
    EXPECT_NE(a.gameSeconds, c.gameSeconds);
}

}  // namespace
}  // namespace hh
