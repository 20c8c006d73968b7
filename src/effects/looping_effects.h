// Attention effects: each issues one looping tween request on its own object
// in its start step and does nothing afterwards. The tween belongs to the
// object, so removing the component leaves it running; whoever wants the
// object still removes the component and stops its tweens.
// `fixrotation` belongs here too: it holds its object's world rotation.
// Under calm motion (effects/calm_motion.h) none of them moves.
#pragma once
#include "platform/core/script.h"

namespace hh {

/// Squash and stretch: (0.9, 1) for 0.3 s, then for good between (0.9, 1) and (1, 0.9).
class jellyeffect : public Script {
    HH_COMPONENT(jellyeffect)
public:
    void start() override;
    void scaleeffect();  ///< completion of the first tween only
};

/// A softer pulse on the spring curve: (0.85, 1), then (1, 0.85).
class scale2 : public Script {
    HH_COMPONENT(scale2)
public:
    void start() override;
    void scaleeffect();
};

class ScaleBtnEffect : public Script {
    HH_COMPONENT(ScaleBtnEffect)
public:
    void start() override;
};

class ArrowEffect : public Script {
    HH_COMPONENT(ArrowEffect)
public:
    void start() override;
};

/// Swings between +5° and -5° about z.
class ButtonEffect : public Script {
    HH_COMPONENT(ButtonEffect)
public:
    void start() override;
};

/// One very long slow turn backwards, then still.
class Rotation : public Script {
    HH_COMPONENT(Rotation)
public:
    void start() override;
};

/// Two turns forward every 1.2 s, for ever.
class LoopRotate : public Script {
    HH_COMPONENT(LoopRotate)
public:
    void start() override;
};

/// Two turns backward every 2.4 s, for ever.
class beltrotate : public Script {
    HH_COMPONENT(beltrotate)
public:
    void start() override;
};

/// A gauge needle swinging between its start angle and 24°.
class niddle : public Script {
    HH_COMPONENT(niddle)
public:
    void start() override;
};

// The arrows bob between their start position and a point 0.2 away.
class LeftArrowEffect : public Script {
    HH_COMPONENT(LeftArrowEffect)
public:
    void start() override;
};

class rightarrow : public Script {
    HH_COMPONENT(rightarrow)
public:
    void start() override;
};

class DownArrowEffect : public Script {
    HH_COMPONENT(DownArrowEffect)
public:
    void start() override;
};

class arrowneweffect : public Script {
    HH_COMPONENT(arrowneweffect)
public:
    void start() override;
};

/// Keeps the world rotation it woke with, whatever its parents do.
class fixrotation : public Script {
    HH_COMPONENT(fixrotation)
public:
    void awake() override;
    void lateUpdate() override;

private:
    Vec3 rotation;  // world Euler angles (the engine's rotations are Euler angles)
};

}  // namespace hh
