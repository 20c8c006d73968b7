// Timed effects: a sprite that blinks at random intervals for its whole life,
// and two components that scene content may carry but that do nothing in play.
#pragma once
#include "platform/core/script.h"

namespace hh {

class TextMesh;

/// Hides and shows its toolkit sprite in turn, each phase 0 to 1 s long.
class BlinkEffect : public Script {
    HH_COMPONENT(BlinkEffect)
public:
    float time = 0;  ///< the last random wait drawn, seconds

    void start() override;
    Routine blinkEffect();  ///< one hidden and one shown phase, then hands over to a fresh pass

private:
    void nextPass();
};

/// Carries a slide routine that nothing starts.
class SlideEffect : public Script {
    HH_COMPONENT(SlideEffect)
};

/// Finds its text mesh when it starts and never writes to it.
class TimeHandler : public Script {
    HH_COMPONENT(TimeHandler)
public:
    float f_Seconds = 50;
    float f_Munites = 0;
    float f_Miliseconds = 0;

    void start() override;

private:
    ObjectRef timer;  // the object whose text mesh it would show
};

}  // namespace hh
