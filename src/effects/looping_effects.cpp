/*
 * Starts the scaling, turning and bobbing of decorative objects, and pins the world rotation of
 * others. Start steps that only issue a tween go through decor, which drops it under calm motion;
 * the two that tilt the object first ask calmMotion themselves. jellyeffect and scale2 chain a
 * second tween through a completion message.
 */
#include "effects/looping_effects.h"

#include "effects/calm_motion.h"
#include "platform/tween/tween.h"

namespace hh {

// The oncomplete string in start names scaleeffect, so it is listed here under the same spelling
// to be reached by message; scale2 works alike.
HH_MESSAGES(jellyeffect, scaleeffect)
HH_FIELDS(jellyeffect)
HH_MESSAGES(scale2, scaleeffect)
HH_FIELDS(scale2)
HH_MESSAGES(ScaleBtnEffect)
HH_FIELDS(ScaleBtnEffect)
HH_MESSAGES(ArrowEffect)
HH_FIELDS(ArrowEffect)
HH_MESSAGES(ButtonEffect)
HH_FIELDS(ButtonEffect)
HH_MESSAGES(Rotation)
HH_FIELDS(Rotation)
HH_MESSAGES(LoopRotate)
HH_FIELDS(LoopRotate)
HH_MESSAGES(beltrotate)
HH_FIELDS(beltrotate)
HH_MESSAGES(niddle)
HH_FIELDS(niddle)
HH_MESSAGES(LeftArrowEffect)
HH_FIELDS(LeftArrowEffect)
HH_MESSAGES(rightarrow)
HH_FIELDS(rightarrow)
HH_MESSAGES(DownArrowEffect)
HH_FIELDS(DownArrowEffect)
HH_MESSAGES(arrowneweffect)
HH_FIELDS(arrowneweffect)
HH_MESSAGES(fixrotation)
HH_FIELDS(fixrotation)

namespace {
// Turns the object by `degrees` about z, relative to where it stands.
void turnBy(Transform& t, float degrees) {
    Vec3 e = t.localEulerAnglesRaw();
    t.setLocalEulerAngles({e.x, e.y, e.z + degrees});
}

// The arrows: bob towards a point offset from the world position at start.
void bob(GameObject& g, float dx, float dy, float z) {
    // Read once, so the target does not follow an object moved later. z is an absolute depth, not
    // an offset: from (3, 1, 0) with dx 0.2 and z -1 the far end is (3.2, 1, -1).
    Vec3 p = g.transform().position();
    decor::move(&g, {.position = Vec3{p.x + dx, p.y + dy, z}, .time = 0.5f, .easetype = Ease::easeOutSine,
                     .looptype = LoopType::pingPong});
}
}  // namespace

void jellyeffect::start() {
    decor::scale(&gameObject(), {.x = 0.9f, .y = 1, .time = 0.3f, .easetype = Ease::easeOutElastic,
                                 .looptype = LoopType::pingPong, .oncomplete = "scaleeffect",
                                 .oncompletetarget = &gameObject()});
}

// Replaces the first tween (same kind, different request), so it runs once.
void jellyeffect::scaleeffect() {
    // Needs no calm check: this runs on the completion of start's tween, which calm motion never
    // issues.
    tween::scale(&gameObject(), {.x = 1, .y = 0.9f, .time = 0.8f, .easetype = Ease::easeOutElastic,
                                 .looptype = LoopType::pingPong});
}

void scale2::start() {
    decor::scale(&gameObject(), {.x = 0.85f, .y = 1, .time = 0.8f, .easetype = Ease::spring,
                                 .looptype = LoopType::pingPong, .oncomplete = "scaleeffect",
                                 .oncompletetarget = &gameObject()});
}

void scale2::scaleeffect() {
    tween::scale(&gameObject(), {.x = 1, .y = 0.85f, .time = 0.8f, .easetype = Ease::spring,
                                 .looptype = LoopType::pingPong});
}

void ScaleBtnEffect::start() {
    decor::scale(&gameObject(), {.x = 1.1f, .y = 1.1f, .time = 0.5f, .easetype = Ease::easeOutElastic,
                                 .looptype = LoopType::pingPong});
}

void ArrowEffect::start() {
    decor::scale(&gameObject(), {.x = 0.98f, .speed = 0.1f, .easetype = Ease::linear,
                                 .looptype = LoopType::pingPong});
}

void ButtonEffect::start() {
    if (calmMotion(engine())) return;  // not even the first tilt
    // The tilt makes one end of the swing: an object placed at 0° goes from 5 to -5, ten degrees
    // at 45 a second, about 0.22 s each way.
    turnBy(transform(), 5);
    tween::rotate(&gameObject(), {.z = -5, .speed = 45, .easetype = Ease::linear, .looptype = LoopType::pingPong});
}

void Rotation::start() {
    if (calmMotion(engine())) return;
    turnBy(transform(), 5);
    // Some 15000 degrees at 20 a second last roughly twelve minutes; with no loop the object then
    // stays where it ended.
    tween::rotate(&gameObject(), {.z = -15000, .speed = 20, .easetype = Ease::linear, .looptype = LoopType::none});
}

void LoopRotate::start() {
    decor::rotate(&gameObject(), {.z = 1080, .speed = 600, .easetype = Ease::linear, .looptype = LoopType::loop});
}

void beltrotate::start() {
    decor::rotate(&gameObject(), {.z = -1080, .speed = 300, .easetype = Ease::linear, .looptype = LoopType::loop});
}

void niddle::start() {
    decor::rotate(&gameObject(), {.z = 24, .speed = 50, .easetype = Ease::linear, .looptype = LoopType::pingPong});
}

void LeftArrowEffect::start() { bob(gameObject(), 0.2f, 0, -1); }
void rightarrow::start() { bob(gameObject(), -0.2f, 0, -1); }
void DownArrowEffect::start() { bob(gameObject(), 0, -0.2f, -1); }
void arrowneweffect::start() { bob(gameObject(), -0.2f, -0.2f, 0); }

void fixrotation::awake() { rotation = transform().eulerAngles(); }
// Written again each frame, because a parent's turn also changes the world rotation of its child.
// Calm motion needs no check here, as this only holds the object still.
void fixrotation::lateUpdate() { transform().setEulerAngles(rotation); }

}  // namespace hh
