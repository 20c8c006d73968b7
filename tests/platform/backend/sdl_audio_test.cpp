// Without a sound device the game plays on silent, and says so once; with
// one, every shipped clip decodes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/services/log.h"
#include "support/headless_game.h"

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

// A sound a new scene plays comes from a buffer the device's thread made
// while the scene's load waited; the music streams. A clip that no scene
// names is made as it starts, and says so (the fault this guards against).
TEST(SdlAudio, ASceneSoundsAreMadeBeforeItShows) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        test::HeadlessGame g;
        g->setAudioDevice(makeSdlAudio(HH_SOURCE_DIR "/assets", g.log()));
        ASSERT_EQ(dynamic_cast<SilentAudioDevice*>(&g->audio()), nullptr) << "the dummy device did not open";
        ASSERT_TRUE(g.load("Scene1"));
        g.frames(1);
        g.clearRecords();
        g->loadScene("Scene2");
        int waited = 0;
        for (; waited < 3000 && g.scene() != "Scene2"; ++waited) {
            SDL_Delay(1);
            g.frames(1);
        }
        ASSERT_EQ(g.scene(), "Scene2");
        g.run(12);
        EXPECT_FALSE(g.sounds().empty());
        for (const auto& [level, line] : g.log().lines())
            EXPECT_EQ(line.find("sound made as it started"), std::string::npos) << line << " (waited " << waited << " frames)";

        GameObject* o = g->createObject("stray");
        auto* a = o->addComponent<AudioSource>();
        a->clip = "GameFail";
        a->play();
        EXPECT_TRUE(g.log().contains("sound made as it started: audio/GameFail.ogg"));
    }
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace hh
