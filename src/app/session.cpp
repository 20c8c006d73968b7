#include "app/session.h"

#include "app/game.h"

namespace hh {

void setUpSession(Game& game) { (void)game; }

LoopHooks sessionLoopHooks(Game& game) {
    (void)game;
    return {};
}

}  // namespace hh
