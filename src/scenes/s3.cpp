#include "scenes/s3.h"

namespace hh {

int32_t s3::counter = 0;
int32_t s3::slicesounter = 0;
float s3::fixpos = 0;
float s3::fixpos1 = 0;

SceneFinish::Finish s3::finish() const { return {.x = 3.775702f, .y = -0.8414562f, .particles = {"starpar1"}, .nextScene = "Scene5"}; }

HH_MESSAGES(s3, endscene, nexteffect, next)
HH_FIELDS(s3)

}  // namespace hh
