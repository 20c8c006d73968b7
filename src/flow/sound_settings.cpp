/*
 * Keeps the two sound switches in the store and makes the panel and the audio follow them. Each
 * toggle writes the store first, applies the change, then redraws both pictures from the stored
 * values, so that order must be kept. s1 reads musicOn() too, before it starts the menu music.
 */
#include "flow/sound_settings.h"

#include "flow/bg_sound_controller.h"
#include "platform/audio/audio.h"
#include "platform/overlay/parental_gate.h"
#include "platform/render/sprites.h"

namespace hh {

namespace {
// A toggle without a sprite is skipped, and an unknown sprite name (a negative id) leaves the old
// picture showing.
void picture(ObjectRef toggle, const char* on, const char* off, bool isOn) {
    GameObject* o = toggle.get();
    auto* s = o ? o->getComponent<ToolkitSprite>() : nullptr;
    if (!s) return;
    int id = s->getSpriteIdByName(isOn ? on : off);
    if (id >= 0) s->setSpriteId(id);
}

AudioSource* music() {
    BgSoundController* c = BgSoundController::Instance();
    return c ? c->gameObject().getComponent<AudioSource>() : nullptr;
}
}  // namespace

bool SoundSettings::musicOn(Engine& e) { return e.store().getInt("Music", 1) != 0; }
bool SoundSettings::soundsOn(Engine& e) { return e.store().getInt("Sounds", 1) != 0; }

void SoundSettings::start() {
    if (!settingsPanel) log().error("SoundSettings: settingsPanel is not set");
    if (GameObject* p = settingsPanel.get()) p->setActive(false);
    showPictures();
}

void SoundSettings::showPictures() {
    picture(musicToggle, "music_on", "music_off", musicOn(engine()));
    picture(soundsToggle, "sounds_on", "sounds_off", soundsOn(engine()));
}

void SoundSettings::OpenSettings() {
    ObjectRef panel = settingsPanel;
    ObjectRef self(&gameObject());
    engine().gate().ask("settings", [panel, self, this] {
        // The gate's answer comes later, so the handle is checked before showPictures() uses this
        // script.
        if (!self) return;
        if (GameObject* p = panel.get()) p->setActive(true);
        showPictures();
    });
}

void SoundSettings::CloseSettings() {
    if (GameObject* p = settingsPanel.get()) p->setActive(false);
}

void SoundSettings::ToggleMusic() {
    // An absent key reads as on, so the first toggle ever made stores 0.
    bool on = !musicOn(engine());
    engine().store().setInt("Music", on ? 1 : 0);
    if (AudioSource* m = music()) {
        // Turning music on while it plays does nothing, which avoids a restart.
        if (!on)
            m->stop();
        else if (!m->isPlaying())
            m->play();
    }
    showPictures();
}

void SoundSettings::ToggleSounds() {
    bool on = !soundsOn(engine());
    engine().store().setInt("Sounds", on ? 1 : 0);
    engine().setSoundsOn(on);
    showPictures();
}

HH_MESSAGES(SoundSettings, OpenSettings, CloseSettings, ToggleMusic, ToggleSounds)
HH_FIELDS(SoundSettings, settingsPanel, musicToggle, soundsToggle)

}  // namespace hh
