// Per-session wiring that depends on the options: the simulated ad network
// (--ads), autoplay input (--autoplay, --loop), screenshots
// (--screenshot-dir). Every run of the game — window, headless loop,
// scripted runner, test fixture — passes through here, so a feature that
// reads an option is wired in one place.
#pragma once
#include "app/game_loop.h"

namespace hh {

class Game;

/// Called once the engine exists, before the first scene loads.
void setUpSession(Game& game);

/// Hooks for the free-running game loop (not the scripted runner).
LoopHooks sessionLoopHooks(Game& game);

}  // namespace hh
