#include <SDL.h>
#include <SDL_mixer.h>

#include <map>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/services/log.h"

namespace hh {

namespace {
class SdlMixerDevice : public AudioDevice {
public:
    SdlMixerDevice(std::string assets, Log& log) : assets_(std::move(assets)), log_(log) {}
    ~SdlMixerDevice() override {
        Mix_HaltChannel(-1);
        for (auto& [k, c] : chunks_) Mix_FreeChunk(c);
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
        return true;
    }
    void play(uint64_t voice, const AudioClip& clip, bool loop, float volume) override {
        Mix_Chunk* c = chunk(clip.file);
        if (!c) return;
        int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (ch < 0) return;
        Mix_Volume(ch, static_cast<int>(volume * MIX_MAX_VOLUME));
        channels_[voice] = {ch, c};
        if (channels_.size() > 64) prune();
    }
    void stop(uint64_t voice) override {
        auto it = channels_.find(voice);
        if (it == channels_.end()) return;
        // Only if that channel still plays this voice's sound.
        if (Mix_Playing(it->second.channel) && Mix_GetChunk(it->second.channel) == it->second.chunk)
            Mix_HaltChannel(it->second.channel);
        channels_.erase(it);
    }

private:
    struct Playing {
        int channel;
        Mix_Chunk* chunk;
    };
    Mix_Chunk* chunk(const std::string& file) {
        auto it = chunks_.find(file);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* c = Mix_LoadWAV((assets_ + "/" + file).c_str());
        if (!c) log_.error("cannot load sound " + file);
        chunks_[file] = c;
        return c;
    }
    void prune() {
        for (auto it = channels_.begin(); it != channels_.end();)
            it = Mix_Playing(it->second.channel) ? std::next(it) : channels_.erase(it);
    }
    std::string assets_;
    Log& log_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<uint64_t, Playing> channels_;
};
}  // namespace

std::unique_ptr<AudioDevice> makeSdlAudio(const std::string& assetsDir, Log& log) {
    auto d = std::make_unique<SdlMixerDevice>(assetsDir, log);
    if (!d->open()) return std::make_unique<SilentAudioDevice>();
    return d;
}

}  // namespace hh
