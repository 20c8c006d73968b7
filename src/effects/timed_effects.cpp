/*
 * Blinks a sprite through a chain of routines: each pass hides it, waits, shows it, waits, then
 * starts the next. TimeHandler only keeps a reference to its own object.
 */
#include "effects/timed_effects.h"

#include "platform/render/sprites.h"

namespace hh {

HH_MESSAGES(BlinkEffect)
HH_FIELDS(BlinkEffect, time)
HH_MESSAGES(SlideEffect)
HH_FIELDS(SlideEffect)
HH_MESSAGES(TimeHandler)
HH_FIELDS(TimeHandler, f_Seconds, f_Munites, f_Miliseconds)

void BlinkEffect::start() {
    // Checked once: a blink without a sprite would report itself every pass.
    if (needOn<ToolkitSprite>(&gameObject())) startRoutine(blinkEffect());
}

Routine BlinkEffect::blinkEffect() {
    if (auto* s = gameObject().getComponent<ToolkitSprite>()) s->setColor(white(0));
    time = random().range(0.f, 1.f);
    co_await seconds(time);
    // Fetched again because the sprite may have gone during the wait; a pointer kept across
    // co_await could dangle.
    if (auto* s = gameObject().getComponent<ToolkitSprite>()) s->setColor(white(1));
    time = random().range(0.f, 1.f);
    co_await seconds(time);
    nextPass();
}

void BlinkEffect::nextPass() { startRoutine(blinkEffect()); }

void TimeHandler::start() {
    if (needOn<TextMesh>(&gameObject())) timer = ObjectRef(&gameObject());
}

}  // namespace hh
