/*
 * Finds clips by name and plays them, either for a source or on their own. A source's play takes a
 * new voice id and notes the start time and clip length, from which isPlaying answers without
 * asking the device.
 */
#include "platform/audio/audio.h"

#include "platform/core/engine.h"

namespace hh {

// With language "de", "random1" is looked up as "de/random1" first, then as "random1".
const AudioClip* AudioLibrary::find(std::string_view name) const {
    if (!language_.empty()) {
        auto own = clips_.find(language_ + "/" + std::string(name));
        if (own != clips_.end()) return &own->second;
    }
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

bool playClip(Engine& e, std::string_view clip) {
    const AudioClip* c = e.clips().find(clip);
    if (!c) return false;
    // Still true: the clip exists and is merely muted.
    if (!e.soundsOn()) return true;
    e.audio().play(e.nextVoiceId(), *c, false, 1);
    e.trace("sound " + std::string(clip));
    return true;
}

void AudioSource::play() {
    Engine& e = engine();
    if (voice_) e.audio().stop(voice_);
    voice_ = e.nextVoiceId();
    startedAt_ = e.time().realtime;
    const AudioClip* c = e.clips().find(clip);
    // An unknown clip has length 0, so unless looping the source counts as finished at once.
    length_ = c ? c->length : 0;
    // Switched off, a sound keeps its timing (scripts may wait for it) but is not heard.
    if (!audible()) return;
    if (c && music) e.audio().playMusic(voice_, *c, loop, volume);
    else if (c) e.audio().play(voice_, *c, loop, volume);
    e.trace("sound " + gameObject().name());
}

bool AudioSource::audible() const { return music || engine().soundsOn(); }

// Keeps voice_ and startedAt_, so the timing runs on unheard.
void AudioSource::silence() {
    if (voice_) engine().audio().stop(voice_);
}

void AudioSource::stop() {
    if (voice_) engine().audio().stop(voice_);
    voice_ = 0;
    // A negative start means not playing, even for a looping source.
    startedAt_ = -1;
}

bool AudioSource::isPlaying() const {
    if (startedAt_ < 0) return false;
    if (loop) return true;
    return engine().time().realtime - startedAt_ < length_;
}

void AudioSource::playOneShot(std::string_view clipName, float volumeScale) {
    Engine& e = engine();
    if (!audible()) return;
    if (const AudioClip* c = e.clips().find(clipName)) e.audio().play(e.nextVoiceId(), *c, false, volume * volumeScale);
    e.trace("sound " + gameObject().name());
}

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::onDestroy() {
    if (voice_) engine().audio().stop(voice_);
    voice_ = 0;
}

HH_MESSAGES(AudioSource)
HH_FIELDS(AudioSource, clip, loop, volume, playOnAwake, music)

}  // namespace hh
