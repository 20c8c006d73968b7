/*
 * Reads the stored setting afresh at each decor call, so a change affects later requests but stops
 * no running tween; the null test comes first because the engine is reached through the object.
 */
#include "effects/calm_motion.h"

#include "platform/core/engine.h"

namespace hh {

bool calmMotion(Engine& e) { return e.store().getInt(kReducedMotionKey, 0) != 0; }

namespace decor {
void move(GameObject* obj, const TweenRequest& r) {
    if (obj && !calmMotion(obj->engine())) tween::move(obj, r);
}
void rotate(GameObject* obj, const TweenRequest& r) {
    if (obj && !calmMotion(obj->engine())) tween::rotate(obj, r);
}
void scale(GameObject* obj, const TweenRequest& r) {
    if (obj && !calmMotion(obj->engine())) tween::scale(obj, r);
}
}  // namespace decor

}  // namespace hh
