// The painter's text cache: a counter that changes every frame lets the
// lines used longest ago go, not the ones on screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace hh
