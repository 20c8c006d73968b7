// The grown-ups' corner of the menu: the gear, behind the parental gate,
// opens one panel with every choice a parent makes. Each applies at once and
// is kept in the key-value store:
//   "Music", "Sounds"        1 on (when absent), 0 off; music off stops the
//                            music object, sounds off silences the rest
//   "EasyTouch"              0/1: taps lift an item and send it where it goes
//   "ReducedMotion"          0/1: calm motion
//   "PlayMinutes"            0 (off), 10, 20 or 30 minutes of play, then a rest
//   "Language"               1..9, the child's language in the order of
//                            supportedLanguages(); absent: the system's
// and a line says what the ads are. The language list is a second panel in
// front of the first; back closes the front one first.
#pragma once
#include "platform/core/script.h"

namespace hh {

class SoundSettings : public Script {
    HH_COMPONENT(SoundSettings)
public:
    ObjectRef settingsPanel;    ///< the grown-ups' panel (reachable while hidden)
    ObjectRef musicToggle;      ///< toolkit sprite showing "music_on" or "music_off"
    ObjectRef soundsToggle;     ///< toolkit sprite showing "sounds_on" or "sounds_off"
    ObjectRef easyTouchToggle;  ///< a choice button: lit while on
    ObjectRef calmMotionToggle;
    ObjectRef languageLabel;    ///< text showing the language's own name
    ObjectRef languagePanel;    ///< the list of languages (reachable while hidden)

    void start() override;
    /// The gear: asks the gate, then shows the panel.
    void OpenSettings();
    void CloseSettings();
    void ToggleMusic();
    void ToggleSounds();
    void ToggleEasyTouch();
    void ToggleCalmMotion();
    /// `choice` 1..4: off, 10, 20, 30 minutes.
    void PlayTime(int choice);
    void OpenLanguages();
    void CloseLanguages();
    /// `n` 1..9 in the order of supportedLanguages().
    void ChooseLanguage(int n);

    static bool musicOn(Engine& e);
    static bool soundsOn(Engine& e);
    /// The stored play-time limit in minutes: 0, 10, 20 or 30 (anything else is off).
    static int playMinutes(Engine& e);
    /// The stored language's code, "" when none was chosen.
    static std::string storedLanguage(Engine& e);
    /// Texts and voices in `code` from now on: every text on screen is shown again.
    static bool switchLanguage(Engine& e, const std::string& code);

    static constexpr int kPlayChoices[] = {0, 10, 20, 30};

private:
    void showPictures();
    void toggle(const char* key);
};

}  // namespace hh
