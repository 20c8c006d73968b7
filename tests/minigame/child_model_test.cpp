// Issue 22: autoplay's child model (--mistakes P: each press 0.3-2.0 s late,
// the other jump with probability P) through the runner minigame, headless and
// without pictures. The README's table of 100 seeded runs per P comes from the
// same runs (bench/child_model); here fewer seeds keep the test quick under the
// sanitizers.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/child_runs.h"
#include "app/options.h"
#include "minigame/destroy_obj.h"
#include "minigame/minigame.h"
#include "minigame/wall_generate.h"
#include "support/headless_game.h"
#include "touch/collision_script.h"

namespace hh {
namespace {

void resetStatics() {
    // Statics outlive scenes, and so tests in one program: start as a fresh run does.
    Minigame::SingleTapButton = Minigame::DoubleTapButton = Minigame::isGrounded = false;
    Minigame::earned = {};
    Minigame::replaying = false;
    WallGenerate::PrevNumberStore = 1;
    DestroyObj::CamMovementStop = true;
    CollisionScript::ArrowCheck = 1;
}

TEST(ChildModel, EveryChildReachesScene2AtEachRateOfMistakes) {
    struct Row {
        float p;
        double medianReal;  ///< the median, real time, at most (the child's clock)
        double maxGame;     ///< every run within this much game time
    };
    // Targets of issue 22; the game time runs at the jumps' time scale (2 or 3)
    // while the child looks, so a child who never errs already takes about
    // 126 s of it (55 s of real time): the medians are held on real time.
    const Row rows[] = {{0.1f, 120, 300}, {0.25f, 120, 300}, {0.5f, 120, 300}};
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const int seeds = 8;  // about 0.7 s a run under the sanitizers
#else
    const int seeds = 25;
#endif
    auto content = test::HeadlessGame::repoContent();
    for (const Row& row : rows) {
        SCOPED_TRACE("P = " + std::to_string(row.p));
        std::vector<double> real;
        double maxGame = 0;
        int reached = 0, attempts = 0;
        for (uint32_t seed = 1; seed <= seeds; ++seed) {
            resetStatics();
            ChildRun r = playMinigameAsChild(content, row.p, seed, 600);
            EXPECT_TRUE(r.reached) << "seed " << seed;
            reached += r.reached;
            attempts += r.attempts;
            real.push_back(r.realSeconds);
            maxGame = std::max(maxGame, r.gameSeconds);
            // None in the game's first 120 s, and none within 120 s of the last one,
            // however often the child replays.
            EXPECT_LE(r.interstitials, static_cast<int>(r.realSeconds / 120)) << "seed " << seed;
        }
        EXPECT_EQ(reached, seeds);
        std::sort(real.begin(), real.end());
        EXPECT_LE(real[real.size() / 2], row.medianReal);
        EXPECT_LE(maxGame, row.maxGame);
        if (row.p >= 0.25f) {
            EXPECT_GT(attempts, seeds * 2);
        }  // the replays were played
    }
    resetStatics();
}

// The same seed plays the same run; another seed another one.
TEST(ChildModel, ARunIsFixedByItsSeed) {
    auto content = test::HeadlessGame::repoContent();
    resetStatics();
    ChildRun a = playMinigameAsChild(content, 0.25f, 7, 600);
    resetStatics();
    ChildRun b = playMinigameAsChild(content, 0.25f, 7, 600);
    resetStatics();
    ChildRun c = playMinigameAsChild(content, 0.25f, 8, 600);
    resetStatics();
    EXPECT_EQ(a.gameSeconds, b.gameSeconds);
    EXPECT_EQ(a.attempts, b.attempts);
    EXPECT_NE(a.gameSeconds, c.gameSeconds);
}

TEST(ChildModel, TheFlagTakesAProbabilityAndNeedsAutoplay) {
    Options o;
    std::string error;
    EXPECT_TRUE(parseOptions({"--autoplay", "--mistakes", "0.25", "--seed", "3"}, o, error)) << error;
    EXPECT_EQ(o.mistakes, 0.25f);
    EXPECT_EQ(o.seed, 3u);
    for (const char* bad : {"-0.1", "1.5", "x", "", "nan", "inf"}) {
        Options q;
        EXPECT_FALSE(parseOptions({"--autoplay", "--mistakes", bad}, q, error)) << bad;
    }
    Options q;
    EXPECT_FALSE(parseOptions({"--mistakes", "0.1"}, q, error));
    EXPECT_NE(error.find("--mistakes needs --autoplay"), std::string::npos) << error;
    EXPECT_EQ(Options().mistakes, -1);  // without the flag: no child model
}

}  // namespace
}  // namespace hh
