#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/services/log.h"

namespace hh {

namespace {
// Clips are decoded (the music opened to stream) on a thread of the
// device's, while the scene that plays them waits to load: a decode costs
// milliseconds here and several times that on a phone, and on the frame
// thread it would land on the very frame a voice cue starts.
class SdlMixerDevice : public AudioDevice {
public:
    SdlMixerDevice(std::string assets, Log& log) : assets_(std::move(assets)), log_(log) {}
    ~SdlMixerDevice() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [file, s] : sounds_) {
            if (s.chunk) Mix_FreeChunk(s.chunk);
            if (s.music) Mix_FreeMusic(s.music);
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
            log_.error(std::string("no sound: ") + SDL_GetError());
            return false;
        }
        Mix_AllocateChannels(24);  // voice cues may overlap with music and effects
        // The clips are Ogg Vorbis: without its decoder every sound would fail one by one.
        if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) log_.error(std::string("no Ogg sound: ") + Mix_GetError());
        worker_ = std::thread([this] { work(); });
        return true;
    }
    void play(uint64_t voice, const AudioClip& clip, bool loop, float volume) override {
        Sound& s = sound(clip.file, false);
        if (s.music && !s.chunk) return playMusic(voice, clip, loop, volume);
        Mix_Chunk* c = s.chunk;
        if (!c) return;
        int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (ch < 0) return;
        Mix_Volume(ch, static_cast<int>(volume * MIX_MAX_VOLUME));
        channels_[voice] = {ch, c};
        if (channels_.size() > 64) prune();
    }
    void playMusic(uint64_t voice, const AudioClip& clip, bool loop, float volume) override {
        Sound& s = sound(clip.file, true);
        if (s.chunk && !s.music) return play(voice, clip, loop, volume);
        if (!s.music || Mix_PlayMusic(s.music, loop ? -1 : 1) != 0) return;
        Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME));
        musicVoice_ = voice;
    }
    void stop(uint64_t voice) override {
        if (voice != 0 && voice == musicVoice_) {
            Mix_HaltMusic();
            musicVoice_ = 0;
            return;
        }
        auto it = channels_.find(voice);
        if (it == channels_.end()) return;
        // Only if that channel still plays this voice's sound.
        if (Mix_Playing(it->second.channel) && Mix_GetChunk(it->second.channel) == it->second.chunk)
            Mix_HaltChannel(it->second.channel);
        channels_.erase(it);
    }
    void prepare(const std::vector<Prepared>& clips) override {
        std::set<std::string> now;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const Prepared& p : clips) {
                now.insert(p.clip.file);
                auto [it, added] = sounds_.try_emplace(p.clip.file);
                if (!added) continue;
                it->second.stream = p.music;
                jobs_.push_back(p.clip.file);
            }
        }
        wake_.notify_one();
        // What neither this nor the scene before names goes, unless it still plays.
        std::set<std::string> keep = now;
        keep.insert(wanted_.begin(), wanted_.end());
        std::vector<Mix_Chunk*> playing;
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
            if (Mix_Playing(ch)) playing.push_back(Mix_GetChunk(ch));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = sounds_.begin(); it != sounds_.end();) {
                Sound& s = it->second;
                bool free = !keep.count(it->first) && s.state != State::pending && !s.stream &&
                            std::find(playing.begin(), playing.end(), s.chunk) == playing.end();
                if (!free) {
                    ++it;
                    continue;
                }
                if (s.chunk) Mix_FreeChunk(s.chunk);
                it = sounds_.erase(it);
            }
        }
        wanted_ = std::move(now);
    }
    bool prepares() const override { return true; }
    bool prepared() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& f : wanted_) {
            auto it = sounds_.find(f);
            if (it != sounds_.end() && it->second.state == State::pending) return false;
        }
        return true;
    }

private:
    enum class State { pending, ready, failed };
    struct Sound {
        State state = State::pending;
        bool stream = false;    // the music: opened to stream, never let go (it plays across scenes)
        bool reported = false;  // its failure was logged
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
    };
    struct Playing {
        int channel;
        Mix_Chunk* chunk;
    };
    // What a file plays from: prepared ahead, or still on the worker (then
    // only that decode is waited for), or, never asked for, made here.
    Sound& sound(const std::string& file, bool stream) {
        std::unique_lock<std::mutex> lock(mutex_);
        auto [it, added] = sounds_.try_emplace(file);
        Sound& s = it->second;  // entries are erased on this thread only
        if (added) {
            // Claimed while pending and not queued: the worker leaves it alone.
            s.stream = stream;
            lock.unlock();
            log_.info("sound made as it started: " + file);
            Sound made = load(file, stream);
            lock.lock();
            s.chunk = made.chunk;
            s.music = made.music;
            s.state = made.state;
            done_.notify_all();
        }
        done_.wait(lock, [&] { return s.state != State::pending; });
        if (s.state == State::failed && !s.reported) {
            s.reported = true;
            log_.error("cannot load sound " + file);
        }
        return s;
    }
    Sound load(const std::string& file, bool stream) const {
        std::string path = assets_ + "/" + file;
        Sound s;
        s.stream = stream;
        if (stream) s.music = Mix_LoadMUS(path.c_str());
        else s.chunk = Mix_LoadWAV(path.c_str());
        s.state = s.chunk || s.music ? State::ready : State::failed;
        return s;
    }
    void work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            std::string file = std::move(jobs_.front());
            jobs_.pop_front();
            auto it = sounds_.find(file);  // pending entries stay put until done
            if (it == sounds_.end() || it->second.state != State::pending) continue;
            bool stream = it->second.stream;
            lock.unlock();
            Sound made = load(file, stream);
            lock.lock();
            it->second.chunk = made.chunk;
            it->second.music = made.music;
            it->second.state = made.state;
            done_.notify_all();
        }
    }
    void prune() {
        for (auto it = channels_.begin(); it != channels_.end();)
            it = Mix_Playing(it->second.channel) ? std::next(it) : channels_.erase(it);
    }
    std::string assets_;
    Log& log_;
    std::map<uint64_t, Playing> channels_;
    uint64_t musicVoice_ = 0;
    std::set<std::string> wanted_;  // the last prepare's files

    mutable std::mutex mutex_;  // guards sounds_, jobs_, stopping_
    std::condition_variable wake_;
    mutable std::condition_variable done_;
    std::map<std::string, Sound> sounds_;  // by file
    std::deque<std::string> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};
}  // namespace

std::unique_ptr<AudioDevice> makeSdlAudio(const std::string& assetsDir, Log& log) {
    auto d = std::make_unique<SdlMixerDevice>(assetsDir, log);
    if (!d->open()) return std::make_unique<SilentAudioDevice>();
    return d;
}

}  // namespace hh
