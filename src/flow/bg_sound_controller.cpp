/*
 * Keeps a single music object through a static pointer: the first to wake claims it, survives
 * scene loads and applies the sound settings, while a later one destroys its own object.
 */
#include "flow/bg_sound_controller.h"

#include "flow/sound_settings.h"
#include "platform/audio/audio.h"

namespace hh {

BgSoundController* BgSoundController::instance = nullptr;

void BgSoundController::awake() {
    if (instance && instance != this) {
        engine().destroy(&gameObject());
        return;
    }
    instance = this;
    engine().dontDestroyOnLoad(&gameObject());
    // The player's sound settings hold from the first scene on.
    if (auto* source = gameObject().getComponent<AudioSource>()) source->music = true;
    engine().setSoundsOn(SoundSettings::soundsOn(engine()));
}

void BgSoundController::onDestroy() {
    // A duplicate's removal also ends up here and must not clear the survivor's pointer.
    if (instance == this) instance = nullptr;
}

HH_MESSAGES(BgSoundController)
HH_FIELDS(BgSoundController)

}  // namespace hh
