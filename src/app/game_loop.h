// The game loop over a backend: poll input, run a frame, draw, present.
// Every backend (headless, desktop window, browser) runs through this.
#pragma once
#include <functional>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/core/engine.h"

namespace hh {

struct LoopHooks {
    /// Adds input of its own before each frame (autoplay).
    std::function<void(std::vector<InputEvent>&)> input;
    /// Ends the loop when it returns true (checked after each frame).
    std::function<bool()> done;
    /// Frames to run at most (< 0: no limit).
    long maxFrames = -1;
};

/// Runs until the backend closes, the game quits, `done` says so or the
/// frame limit is reached. Returns the number of frames run.
long runGameLoop(Engine& engine, Backend& backend, const LoopHooks& hooks = {});

}  // namespace hh
