#include "flow/bg_sound_controller.h"

namespace hh {

BgSoundController* BgSoundController::instance = nullptr;

void BgSoundController::awake() {
    if (instance && instance != this) {
        engine().destroy(&gameObject());
        return;
    }
    instance = this;
    engine().dontDestroyOnLoad(&gameObject());
}

void BgSoundController::onDestroy() {
    if (instance == this) instance = nullptr;
}

HH_MESSAGES(BgSoundController)
HH_FIELDS(BgSoundController)

}  // namespace hh
