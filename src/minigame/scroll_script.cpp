/*
 * Moves its object every frame by speed times direction times the frame's duration.
 */
#include "minigame/scroll_script.h"

namespace hh {

HH_MESSAGES(ScrollScript)
HH_FIELDS(ScrollScript, speed, direction)

void ScrollScript::update() {
    float dt = time().deltaTime;
    transform().translate({speed.x * direction.x * dt, speed.y * direction.y * dt, 0});
}

}  // namespace hh
