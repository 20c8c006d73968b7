#include "platform/tween/tween_system.h"

#include "platform/core/engine.h"

namespace hh {

void TweenSystem::advance(float) { (void)engine_; }

}  // namespace hh
