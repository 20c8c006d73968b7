// Without a sound device the game plays on silent, and says so once.
#include <gtest/gtest.h>

#include <cstdlib>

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
    AudioClip clip{"click", "audio/click.wav", 0.1f};
    device->play(1, clip, false, 1);  // plays nothing, breaks nothing
    device->stop(1);
    size_t errors = 0;
    for (const auto& [level, line] : log.lines())
        if (level == LogLevel::error) ++errors;
    EXPECT_EQ(errors, 1u);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace hh
