// Without a sound device the game plays on silent, and says so once; with
// one, every shipped clip decodes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/services/log.h"

namespace hh {
namespace {

TEST(SdlAudio, NoDeviceMeansSilentAndOneReport) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Log log;
    auto device = makeSdlAudio(HH_SOURCE_DIR "/assets", log);
    ASSERT_NE(device, nullptr);
    EXPECT_NE(dynamic_cast<SilentAudioDevice*>(device.get()), nullptr);
    AudioClip clip{"click", "audio/click.ogg", 0.1f};
    device->play(1, clip, false, 1);  // plays nothing, breaks nothing
    device->stop(1);
    size_t errors = 0;
    for (const auto& [level, line] : log.lines())
        if (level == LogLevel::error) ++errors;
    EXPECT_EQ(errors, 1u);
    unsetenv("SDL_AUDIODRIVER");
}

// SDL's dummy driver is a device that plays into nothing, so the decoder runs.
TEST(SdlAudio, EveryShippedClipDecodes) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log log;
    {
        auto device = makeSdlAudio(HH_SOURCE_DIR "/assets", log);
        ASSERT_EQ(dynamic_cast<SilentAudioDevice*>(device.get()), nullptr) << "the dummy device did not open";
        uint64_t voice = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(HH_SOURCE_DIR "/assets/audio")) {
            if (e.path().extension() != ".ogg") continue;
            std::string file = std::filesystem::relative(e.path(), HH_SOURCE_DIR "/assets").generic_string();
            device->play(++voice, AudioClip{e.path().stem().string(), file, 1}, false, 0);
            device->stop(voice);
        }
        EXPECT_GT(voice, 10u);
    }
    for (const auto& [level, line] : log.lines()) EXPECT_NE(level, LogLevel::error) << line;
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace hh
