#include "app/session.h"

#include "app/game.h"
#include "platform/ads/simulated_ad_network.h"

namespace hh {

void setUpSession(Game& game) {
    // The option was checked by the parser; another SDK simply ignores it.
    configureSimulatedAds(game.engine(), game.options().ads);
}

LoopHooks sessionLoopHooks(Game& game) {
    (void)game;
    return {};
}

}  // namespace hh
