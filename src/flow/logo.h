// The logo intro of the first scene: three words pop up, the hat animates,
// then the menu group slides to the origin and the menu buttons pop in again.
// Each step is started by the completion of the one before.
#pragma once
#include "platform/core/script.h"
#include "platform/render/sprites.h"

namespace hh {

class Logo : public Script {
    HH_COMPONENT(Logo)
public:
    /// The intro's first step; the scene starts it (StartLogoOnShow).
    void StartLogo();

private:
    void ScaleQuib();
    void ScaleVarnel();
    void AnimHat();
    void LoadNextObject(AnimatedSprite& animator, const AnimatedSprite::Clip& clip);
    void StartMenu();
    void popWord(const char* word, const char* next);
};

/// Sends "StartLogo" to `target` (its own object when unset) in its start step,
/// so the intro begins once the first scene is shown.
class StartLogoOnShow : public Script {
    HH_COMPONENT(StartLogoOnShow)
public:
    ObjectRef target;
    void start() override;
};

}  // namespace hh
