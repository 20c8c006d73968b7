#include "scenes/s6.h"

namespace hh {

int32_t s6::PaintCounter = 0;

SceneFinish::Finish s6::finish() const { return {.x = 8.91f, .y = -1.14f, .particles = {"starpar1"}, .nextScene = "Scene7"}; }

HH_MESSAGES(s6, endscene, nexteffect, next)
HH_FIELDS(s6, isOk, Obj, bar, LoadingAd, Loading)

}  // namespace hh
