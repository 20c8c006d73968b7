// The runner minigame played by autoplay's child model (--mistakes P), one
// seeded run at a time, headless and without pictures: the figures of the
// README's child model table and of its test.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"

namespace hh {

struct ChildRun {
    bool reached = false;    ///< the scene after the runner came within the limit
    double gameSeconds = 0;  ///< game time from the minigame's start to the next scene (or to the limit)
    double realSeconds = 0;  ///< the same in real time
    int attempts = 0;        ///< runs of the minigame: 1 + the replays
    int interstitials = 0;   ///< interstitials shown in the minigame
};

/// Starts at the minigame (after the menu's surviving objects, with the ads
/// started as the menu starts them), plays it with the child model
/// (`mistakes`, `seed`), stops at the scene after it or after `limitSeconds` of game
/// time. Settings live in memory only.
ChildRun playMinigameAsChild(const std::shared_ptr<const Content>& content, float mistakes, uint32_t seed,
                             double limitSeconds);

struct ChildTable {
    float mistakes = 0;
    int runs = 0, reached = 0;
    double medianSeconds = 0, maxSeconds = 0;          ///< game time of the runs that reached the next scene
    double medianRealSeconds = 0, maxRealSeconds = 0;  ///< the same in real time
    double meanAttempts = 0;
};

/// `runs` seeded runs (seeds 1..runs) at one probability of mistakes.
ChildTable childTable(const std::shared_ptr<const Content>& content, float mistakes, int runs,
                      double limitSeconds);

}  // namespace hh
