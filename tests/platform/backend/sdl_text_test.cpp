// The painter's text cache: a counter that changes every frame lets the
// lines used longest ago go, not the ones on screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_text.h"
#include "platform/services/log.h"

namespace hh {
namespace {

TEST(SdlTexts, ACounterPushesOutTheLinesUsedLongestAgo) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(r, nullptr);
    Log log;
    {
        SdlTexts texts(r, HH_SOURCE_DIR "/assets/fonts", log, false);
        int w = 0, h = 0;
        ASSERT_NE(texts.get("first seen", 20, w, h), nullptr);
        EXPECT_GT(w, h);
        SDL_Texture* play = nullptr;
        for (int frame = 0; frame < 600; ++frame) {
            texts.nextFrame();
            SDL_Texture* t = texts.get("Play", 24, w, h);  // on screen all along
            ASSERT_NE(t, nullptr);
            if (!play) play = t;
            EXPECT_EQ(t, play) << "made again at frame " << frame;
            ASSERT_NE(texts.get(std::to_string(frame), 24, w, h), nullptr);
            EXPECT_LE(texts.size(), SdlTexts::kCapacity);
        }
        EXPECT_FALSE(texts.has("first seen", 20));
        EXPECT_FALSE(texts.has("0", 24));
        EXPECT_TRUE(texts.has("598", 24));
        EXPECT_GT(texts.size(), SdlTexts::kCapacity / 2);  // not wiped
    }
    for (const auto& [level, line] : log.lines()) EXPECT_NE(level, LogLevel::error) << line;
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

// A full cache lets a good share go at once, so that the lines that follow
// fit without another clear-out each: a counter ticking once a frame must not
// cost a sweep of the whole cache every frame. Both ways of making lines.
TEST(SdlTexts, AFullCacheMakesRoomForManyLinesAtOnce) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(r, nullptr);
    Log log;
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "made on the thread" : "made at once");
        SdlTexts texts(r, HH_SOURCE_DIR "/assets/fonts", log, background);
        std::vector<int> sweeps;  // frames at which the cache shrank
        size_t last = 0;
        for (int frame = 0; frame < 4 * static_cast<int>(SdlTexts::kCapacity); ++frame) {
            texts.nextFrame();
            int w = 0, h = 0;
            texts.get(std::to_string(frame), 24, w, h);
            if (background) {
                // As a painter waits for the lines it shows (prepare() collects).
                int waits = 0;
                while (!texts.prepare({{std::to_string(frame), 24}}) && waits++ < 10000) SDL_Delay(1);
            }
            if (texts.size() < last) sweeps.push_back(frame);
            last = texts.size();
            ASSERT_LE(texts.size(), SdlTexts::kCapacity + 1);
        }
        ASSERT_GE(sweeps.size(), 2u) << "the counter's lines never filled the cache";
        for (size_t i = 1; i < sweeps.size(); ++i)
            EXPECT_GE(sweeps[i] - sweeps[i - 1], static_cast<int>(SdlTexts::kCapacity / 8))
                << "sweeps at frames " << sweeps[i - 1] << " and " << sweeps[i];
        EXPECT_TRUE(texts.has(std::to_string(4 * SdlTexts::kCapacity - 1), 24)) << "the newest line stays";
    }
    for (const auto& [level, line] : log.lines()) EXPECT_NE(level, LogLevel::error) << line;
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace hh
