// The sound settings of the menu: a small button, behind the parental gate,
// opens a panel with two large picture toggles, music and sounds. A switch
// applies at once and is kept in the key-value store ("Music", "Sounds"; 1,
// on, when absent). Music off stops the music object, which stays; sounds off
// silences every other audio source.
#pragma once
#include "platform/core/script.h"

namespace hh {

class SoundSettings : public Script {
    HH_COMPONENT(SoundSettings)
public:
    ObjectRef settingsPanel;  ///< the panel (reachable while hidden)
    ObjectRef musicToggle;    ///< toolkit sprite showing "music_on" or "music_off"
    ObjectRef soundsToggle;   ///< toolkit sprite showing "sounds_on" or "sounds_off"

    void start() override;
    /// The settings button: asks the gate, then shows the panel.
    void OpenSettings();
    void CloseSettings();
    void ToggleMusic();
    void ToggleSounds();

    static bool musicOn(Engine& e);
    static bool soundsOn(Engine& e);

private:
    void showPictures();
};

}  // namespace hh
