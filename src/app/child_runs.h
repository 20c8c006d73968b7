// The runner minigame played by autoplay's child model (--mistakes P), one
// seeded run at a time, headless and without pictures: the figures of the
// README's child model table and of its test.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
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

/// One construction scene played by autoplay from its start until `next`
/// loads: by the dragging plans, or by the child who only taps
/// (`tapOnly`, seeded by `seed`, `misses` of its taps beside their aim).
struct SceneRun {
    bool finished = false;
    double gameSeconds = 0;  ///< from the scene's start to `next` (or to the limit)
    int taps = 0;            ///< presses given (a drag is one)
};
struct SceneSetup {
    std::string scene, next;
    bool tapOnly = true;
    float misses = 0.25f;
    int width = 1280, height = 720;
    double limitSeconds = 300;
};
SceneRun playScene(const std::shared_ptr<const Content>& content, const SceneSetup& setup, uint32_t seed);
/// The scenes of the chain where a child works (autoplay holds or drags
/// there), each with the scene after it: {scene, next}.
std::vector<std::pair<std::string, std::string>> workScenes();

struct SceneTable {
    int runs = 0, finished = 0;
    double medianSeconds = 0, maxSeconds = 0;  ///< game time of the runs that finished
    double medianTaps = 0;
};
/// `runs` seeded runs (seeds 1..runs) of one scene.
SceneTable sceneTable(const std::shared_ptr<const Content>& content, const SceneSetup& setup, int runs);

}  // namespace hh
