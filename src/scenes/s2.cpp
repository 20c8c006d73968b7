#include "scenes/s2.h"

namespace hh {

int32_t s2::counter = 0;

SceneFinish::Finish s2::finish() const { return {.x = 3.775702f, .y = -0.8414562f, .particles = {"starpar1"}, .stopTruckSound = true, .nextScene = "Scene3"}; }

HH_MESSAGES(s2, endscene, nexteffect, next)
HH_FIELDS(s2)

}  // namespace hh
