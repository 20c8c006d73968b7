#include "scenes/s4.h"

namespace hh {

int32_t s4::PaintCounter = 0;

SceneFinish::Finish s4::finish() const { return {.x = 3.775702f, .y = -0.8414562f, .particles = {"starpar1"}, .nextScene = "Scene6"}; }

HH_MESSAGES(s4, endscene, nexteffect, next)
HH_FIELDS(s4, isOk, Obj, bar, LoadingAd, Loading)

}  // namespace hh
