// Every component type of this folder, for the scene files.
#include "content/registry.h"
#include "flow/bg_sound_controller.h"
#include "flow/concent_and_policy.h"
#include "flow/exit_dialog.h"
#include "flow/finish_scripts.h"
#include "flow/logo.h"
#include "flow/rest_screen.h"
#include "flow/s1.h"
#include "flow/sound_settings.h"

namespace hh {

// Makes the flow scripts known to the registry, one line for each class. Classes that share a
// header still need a line each, as Logo and StartLogoOnShow do, so a new script for the scene
// files has to be added here too.
void registerFlow(ComponentRegistry& r) {
    r.add<Logo>();
    r.add<StartLogoOnShow>();
    r.add<s1>();
    r.add<ConcentAndPolicy>();
    r.add<ExitDialog>();
    r.add<ClosesOnBack>();
    r.add<BgSoundController>();
    r.add<SoundSettings>();
    r.add<PlayTimer>();
    r.add<RestScreen>();
    r.add<s7>();
    r.add<s8>();
    r.add<s9>();
    r.add<s10>();
    r.add<s11>();
    r.add<s12>();
    r.add<s13>();
    r.add<s14>();
    r.add<s15>();
    r.add<scenefinish>();
    r.add<FinishStarter>();
}

}  // namespace hh
