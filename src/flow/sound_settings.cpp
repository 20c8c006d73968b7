/*
 * Turns taps on the settings panel into values in the key-value store, applies them to the running
 * game and redraws the buttons. The toggles and the play-time choice write the store and then call
 * showPictures(), which reads it back, so the buttons keep no state of their own. Language runs
 * differently: showPictures() takes the current one from the engine's strings, and
 * ChooseLanguage() stores a number only after the switch has worked. The static readers need just
 * an Engine, so code without this component gets the same defaults and range checks.
 */
#include "flow/sound_settings.h"

#include <algorithm>

#include "ads/mob_ads_network.h"
#include "flow/bg_sound_controller.h"
#include "platform/audio/audio.h"
#include "platform/overlay/parental_gate.h"
#include "platform/render/sprites.h"
#include "platform/services/strings.h"

namespace hh {

namespace {
// The toggle's own sprite, else its first child's (a button drawn by a child).
ToolkitSprite* face(ObjectRef ref) {
    GameObject* o = ref.get();
    if (!o) return nullptr;
    if (auto* s = o->getComponent<ToolkitSprite>()) return s;
    // Only direct children are searched, in order, and the first with a sprite wins.
    Transform& t = o->transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (auto* s = t.child(i)->gameObject().getComponent<ToolkitSprite>()) return s;
    return nullptr;
}

void picture(ObjectRef toggle, const char* on, const char* off, bool isOn) {
    ToolkitSprite* s = face(toggle);
    if (!s) return;
    int id = s->getSpriteIdByName(isOn ? on : off);
    // A negative id leaves the present picture in place.
    if (id >= 0) s->setSpriteId(id);
}

void lit(ObjectRef choice, bool on) { picture(choice, "choice_on", "choice", on); }

// Looked up afresh on each call; null when there is no controller or its object has no
// AudioSource, so the caller has to check.
AudioSource* music() {
    BgSoundController* c = BgSoundController::Instance();
    return c ? c->gameObject().getComponent<AudioSource>() : nullptr;
}

void show(ObjectRef panel, bool on) {
    if (GameObject* p = panel.get()) p->setActive(on);
}

// Each language named in its own words, in the order of supportedLanguages().
const char* const kOwnNames[] = {"English", "Deutsch", "Français", "Español", "Italiano",
                                 "Português (Brasil)", "Nederlands", "Polski", "Türkçe"};
}  // namespace

bool SoundSettings::musicOn(Engine& e) { return e.store().getInt("Music", 1) != 0; }
bool SoundSettings::soundsOn(Engine& e) { return e.store().getInt("Sounds", 1) != 0; }

int SoundSettings::playMinutes(Engine& e) {
    int m = e.store().getInt("PlayMinutes", 0);
    // Only an offered choice passes: a stored 20 comes back as 20, a stored 15 as 0, which is off.
    return std::find(std::begin(kPlayChoices), std::end(kPlayChoices), m) != std::end(kPlayChoices) ? m : 0;
}

std::string SoundSettings::storedLanguage(Engine& e) {
    const auto& langs = supportedLanguages();
    // Stored numbers start at 1 so that the default 0 can mean "not chosen": 1 gives langs[0],
    // while 0 or a number past the end gives an empty string.
    int n = e.store().getInt("Language", 0);
    return n >= 1 && n <= static_cast<int>(langs.size()) ? langs[static_cast<size_t>(n - 1)] : std::string();
}

bool SoundSettings::switchLanguage(Engine& e, const std::string& code) {
    std::string why;
    // The texts switch first. If that fails, the clips and the labels on screen are still
    // untouched, so voice and text stay in the same language.
    if (!e.strings().switchTo(code, why)) {
        e.log().error("texts: " + why);
        return false;
    }
    e.clips().setLanguage(code);
    for (GameObject* o : e.objects())
        if (auto* t = o->getComponent<TextMesh>(); t && !t->key.empty()) t->setText(e.strings().text(t->key));
    e.trace("language " + code);
    return true;
}

void SoundSettings::start() {
    if (!settingsPanel) log().error("SoundSettings: settingsPanel is not set");
    // A missing panel is only logged; show() ignores an empty reference, so start() still
    // completes.
    show(settingsPanel, false);
    show(languagePanel, false);
}

void SoundSettings::showPictures() {
    Engine& e = engine();
    picture(musicToggle, "music_on", "music_off", musicOn(e));
    picture(soundsToggle, "sounds_on", "sounds_off", soundsOn(e));
    lit(easyTouchToggle, e.store().getInt("EasyTouch", 0) != 0);
    lit(calmMotionToggle, e.store().getInt("ReducedMotion", 0) != 0);
    int minutes = playMinutes(e);
    // Buttons are found by name and numbered from 1, the array from 0: with 20 minutes stored, i =
    // 3 matches kPlayChoices[2] and "playtime3" is lit. Buttons that are not found are skipped.
    for (int i = 1; i <= 4; ++i)
        if (GameObject* b = e.findAny("playtime" + std::to_string(i))) lit(b, kPlayChoices[i - 1] == minutes);
    const auto& langs = supportedLanguages();
    const std::string& now = e.strings().language();
    // The same index reads kOwnNames, so that array must keep the order of supportedLanguages()
    // and have an entry for each language in it.
    for (size_t i = 0; i < langs.size(); ++i) {
        if (GameObject* b = e.findAny("lang" + std::to_string(i + 1))) lit(b, langs[i] == now);
        if (langs[i] == now)
            if (GameObject* l = languageLabel.get())
                if (auto* t = l->getComponent<TextMesh>()) t->setText(kOwnNames[i]);
    }
}

void SoundSettings::OpenSettings() {
    ObjectRef panel = settingsPanel;
    // The gate's answer may come after this object is gone, so the callback tests `self` before it
    // touches `this`.
    ObjectRef self(&gameObject());
    engine().gate().ask("settings", [panel, self, this] {
        if (!self) return;
        // The banner would lie over the panel's top row while it is open.
        if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
        show(panel, true);
        showPictures();
    });
}

void SoundSettings::CloseSettings() {
    show(languagePanel, false);
    GameObject* p = settingsPanel.get();
    // Closing an already hidden panel ends here, so the banner is brought back only when the panel
    // really was open.
    if (!p || !p->activeSelf()) return;
    p->setActive(false);
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->showBanner();
}

void SoundSettings::ToggleMusic() {
    bool on = !musicOn(engine());
    engine().store().setInt("Music", on ? 1 : 0);
    // Without a music source only the stored value changes. A track that is already playing is not
    // started again.
    if (AudioSource* m = music()) {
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

// What these do is read from the store by the scenes and the touch areas.
void SoundSettings::toggle(const char* key) {
    KeyValueStore& s = engine().store();
    // Any non-zero value counts as on and becomes 0. An absent key reads as 0, so the first tap
    // stores 1.
    s.setInt(key, s.getInt(key, 0) != 0 ? 0 : 1);
    showPictures();
}
void SoundSettings::ToggleEasyTouch() { toggle("EasyTouch"); }
void SoundSettings::ToggleCalmMotion() { toggle("ReducedMotion"); }

void SoundSettings::PlayTime(int choice) {
    // Checked before the subtraction below is used as an index: choice 3 reads kPlayChoices[2], 20
    // minutes, while 0 or 5 would fall outside the array.
    if (choice < 1 || choice > 4) return;
    engine().store().setInt("PlayMinutes", kPlayChoices[choice - 1]);
    showPictures();
}

void SoundSettings::OpenLanguages() {
    show(languagePanel, true);
    showPictures();
}

void SoundSettings::CloseLanguages() { show(languagePanel, false); }

void SoundSettings::ChooseLanguage(int n) {
    const auto& langs = supportedLanguages();
    if (n < 1 || n > static_cast<int>(langs.size())) return;
    // A failed switch leaves the earlier choice in the store. The list closes either way, and
    // showPictures() runs last so that the label and the lit button follow the language now in
    // force.
    if (switchLanguage(engine(), langs[static_cast<size_t>(n - 1)])) engine().store().setInt("Language", n);
    show(languagePanel, false);
    showPictures();
}

HH_MESSAGES(SoundSettings, OpenSettings, CloseSettings, ToggleMusic, ToggleSounds, ToggleEasyTouch, ToggleCalmMotion,
            PlayTime, OpenLanguages, CloseLanguages, ChooseLanguage)
HH_FIELDS(SoundSettings, settingsPanel, musicToggle, soundsToggle, easyTouchToggle, calmMotionToggle, languageLabel,
          languagePanel)

}  // namespace hh
