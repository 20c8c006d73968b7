#include "scenes/s5.h"

namespace hh {

SceneFinish::Finish s5::finish() const { return {.x = -1.23f, .y = -2.49f, .particles = {"starpar1"}, .showRating = true, .nextScene = "Scene4", .rateEventBeforeNext = true}; }

HH_MESSAGES(s5, endscene, nexteffect, next)
HH_FIELDS(s5)

}  // namespace hh
