// Placeholder definitions until each scene script lands in its own file.
#include "scenes/s2.h"
#include "scenes/s3.h"
#include "scenes/s4.h"
#include "scenes/s5.h"
#include "scenes/s6.h"

namespace hh {

// These counters are static, so they keep their values across scene loads until some code resets
// them. Starting at 0 counts as even, which the drop rules read as "no odd step pending".
int32_t s2::counter = 0;
int32_t s3::counter = 0;
int32_t s3::slicesounter = 0;
float s3::fixpos = 0;
float s3::fixpos1 = 0;
int32_t s4::PaintCounter = 0;
int32_t s6::PaintCounter = 0;

SceneFinish::Finish s2::finish() const { return {.x = 3.775702f, .y = -0.8414562f, .particles = {"starpar1"}, .stopTruckSound = true, .nextScene = "Scene3"}; }
// The chain does not follow the scene numbers: Scene3 leads to Scene5, Scene5 back to Scene4, and
// Scene4 on to Scene6. Changing one nextScene can therefore skip a scene or make a loop.
SceneFinish::Finish s3::finish() const { return {.x = 3.775702f, .y = -0.8414562f, .particles = {"starpar1"}, .nextScene = "Scene5"}; }
SceneFinish::Finish s4::finish() const { return {.x = 3.775702f, .y = -0.8414562f, .particles = {"starpar1"}, .nextScene = "Scene6"}; }
SceneFinish::Finish s5::finish() const { return {.x = -1.23f, .y = -2.49f, .particles = {"starpar1"}, .showRating = true, .nextScene = "Scene4", .rateEventBeforeNext = true}; }
SceneFinish::Finish s6::finish() const { return {.x = 8.91f, .y = -1.14f, .particles = {"starpar1"}, .nextScene = "Scene7"}; }

HH_MESSAGES(s2, endscene, nexteffect, next)
HH_FIELDS(s2)
HH_MESSAGES(s3, endscene, nexteffect, next)
HH_FIELDS(s3)
HH_MESSAGES(s4, endscene, nexteffect, next)
HH_FIELDS(s4, isOk, Obj, bar, LoadingAd, Loading)
HH_MESSAGES(s5, endscene, nexteffect, next)
HH_FIELDS(s5)
HH_MESSAGES(s6, endscene, nexteffect, next)
HH_FIELDS(s6, isOk, Obj, bar, LoadingAd, Loading)

}  // namespace hh
