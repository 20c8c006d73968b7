/*
 * Starts a single linear tween that carries the object without any per-frame code.
 */
#include "minigame/bg_scroll.h"

#include "platform/tween/tween.h"

namespace hh {

HH_MESSAGES(BgScroll)
HH_FIELDS(BgScroll)

void BgScroll::start() {
    fluent::move(&gameObject(), {-48.6f, 0, 10}, 100).setEase(Ease::linear).setLoops(-1, 0);
}

}  // namespace hh
