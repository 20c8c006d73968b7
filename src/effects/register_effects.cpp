// Every component type of this folder, for the scene files.
#include "content/registry.h"
#include "effects/looping_effects.h"
#include "effects/meterscript.h"
#include "effects/timed_effects.h"

namespace hh {

// Adds each effect under its kTypeName, the key by which a scene file or attach asks for it. A new
// effect needs its own line here, or create returns null for its name.
void registerEffects(ComponentRegistry& r) {
    r.add<jellyeffect>();
    r.add<scale2>();
    r.add<ScaleBtnEffect>();
    r.add<ArrowEffect>();
    r.add<ButtonEffect>();
    r.add<Rotation>();
    r.add<LoopRotate>();
    r.add<beltrotate>();
    r.add<niddle>();
    r.add<LeftArrowEffect>();
    r.add<rightarrow>();
    r.add<DownArrowEffect>();
    r.add<arrowneweffect>();
    r.add<fixrotation>();
    r.add<BlinkEffect>();
    r.add<SlideEffect>();
    r.add<TimeHandler>();
    r.add<meterscript>();
}

}  // namespace hh
