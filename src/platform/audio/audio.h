// Audio sources and the mixer they play into. Whether a source is playing is
// decided here from the clip's length and real time, so the headless mixer
// and a real device agree; the device only makes the sound.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace hh {

struct AudioClip {
    std::string name;
    std::string file;     ///< path relative to the assets folder
    float length = 1.f;   ///< seconds
};

/// Known clips by name: the file's path under audio/ without extension
/// ("random1", or "de/random1" in a language's folder).
class AudioLibrary {
public:
    void add(AudioClip c) { clips_[c.name] = std::move(c); }
    /// The clip of that name in the chosen language's folder when there is
    /// one, else the base clip.
    const AudioClip* find(std::string_view name) const;
    /// The language whose folder is preferred ("" or "en": the base clips).
    void setLanguage(std::string language) { language_ = std::move(language); }
    const std::map<std::string, AudioClip, std::less<>>& all() const { return clips_; }

private:
    std::map<std::string, AudioClip, std::less<>> clips_;
    std::string language_;
};

/// Where sounds go. Voice ids are unique per started sound.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void play(uint64_t voice, const AudioClip& clip, bool loop, float volume) = 0;
    virtual void stop(uint64_t voice) = 0;
    /// The background music: streamed where the device can.
    virtual void playMusic(uint64_t voice, const AudioClip& clip, bool loop, float volume) {
        play(voice, clip, loop, volume);
    }
    struct Prepared {
        AudioClip clip;
        bool music = false;
    };
    /// Gets these clips ready to start at once, off the frame thread (the
    /// next scene's, while its load waits); what was prepared before and is
    /// not named again may be let go once it no longer plays.
    virtual void prepare(const std::vector<Prepared>& clips) { (void)clips; }
    /// Whether this device gets clips ready ahead (else no list is made for it).
    virtual bool prepares() const { return false; }
    /// Everything the last prepare named is ready (or known to be unreadable).
    virtual bool prepared() const { return true; }
};

/// Makes no sound; the default, and what headless runs use.
class SilentAudioDevice : public AudioDevice {
public:
    void play(uint64_t, const AudioClip&, bool, float) override {}
    void stop(uint64_t) override {}
};

class Engine;

/// Plays a clip that belongs to no scene object (the voice of a panel the
/// engine or the shell opens), in the chosen language, unless the sounds are
/// off; traces "sound " + clip. False when there is no such clip: nothing plays.
bool playClip(Engine& e, std::string_view clip);

class AudioSource : public Component {
    HH_COMPONENT(AudioSource)
public:
    std::string clip;  ///< clip name
    bool loop = false;
    float volume = 1;
    bool playOnAwake = false;
    /// The background music: the music switch governs it, not the sounds switch.
    bool music = false;

    /// Plays the clip from its start (a playing one restarts).
    void play();
    void stop();
    /// True for the clip's length after play (always, while looping), until stop.
    bool isPlaying() const;
    /// Plays a clip over whatever this source plays; does not change isPlaying.
    void playOneShot(std::string_view clipName, float volumeScale = 1);

    void awake() override;
    void onDestroy() override;
    /// Stops the sound without changing isPlaying (the sounds were switched off).
    void silence();

private:
    bool audible() const;
    uint64_t voice_ = 0;
    double startedAt_ = -1;
    float length_ = 0;
};

}  // namespace hh
