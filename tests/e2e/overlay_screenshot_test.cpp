// The engine's own panels as the software renderer draws them: the rating
// popup's stars and the gate's keys show where their buttons take presses, at
// the tallest tablet and the widest phone. Set HH_SCREENSHOT_DIR to keep the pictures.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/overlay/overlay_items.h"
#include "platform/overlay/parental_gate.h"
#include "platform/rating/rating_popup.h"
#include "support/headless_game.h"

namespace hh {
namespace {

using test::HeadlessGame;

// Saves the rating popup and the parental gate as pictures, loads them back and samples colours at
// the places the layout code gives for their buttons. Star positions come from overlayButton and
// key positions from ParentalGate::layout, both for the game's own screen size, so drawing and
// layout have to agree. The popup comes first, because pressing one of its stars is what opens the
// gate.
struct Rgb {
    // Ints, since a Uint8 streamed into a failure message would print as a character.
    int r, g, b;
};

Rgb pixel(SDL_Surface* s, Vec2 at) {
    // Screen y counts up from the bottom while surface rows count down from the top: at height
    // 768, y = 0 reads row 767. The point must lie inside the picture.
    int x = static_cast<int>(at.x), y = s->h - 1 - static_cast<int>(at.y);
    Uint32 v = 0;
    // Steps by pitch because a row may be padded beyond its pixels.
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    // Copies just one pixel's bytes, so 3-byte and 4-byte formats both work without an unaligned
    // read.
    std::memcpy(&v, p, s->format->BytesPerPixel);
    Rgb c{};
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    c = {r, g, b};
    return c;
}

TEST(OverlayScreenshots, StarsAndKeysAreDrawnWhereTheyArePressed) {
    const char* keep = std::getenv("HH_SCREENSHOT_DIR");
    std::string dir = keep ? keep : test::makeTempDir("hh-overlay-shots");
    std::filesystem::create_directories(dir);
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{2520, 1080}}) {
        HeadlessGame::Setup setup;
        setup.screenWidth = w;
        setup.screenHeight = h;
        HeadlessGame g(setup);
        ASSERT_TRUE(g.load("Scene5"));
        g.run(1);
        // The picture has the same size as the game's screen, so layout positions serve directly
        // as pixel positions.
        SdlScreenshots shots(HH_SOURCE_DIR "/assets", g.log(), w, h);
        std::string tag = std::to_string(w) + "x" + std::to_string(h);

        g->rating().show();
        std::string path = dir + "/rating-" + tag + ".png";
        ASSERT_TRUE(shots.save(g.engine(), g->ads().screen(), path));
        SDL_Surface* s = IMG_Load(path.c_str());
        ASSERT_NE(s, nullptr);
        for (int i = 1; i <= 5; ++i) {
            Rgb c = pixel(s, *overlayButton(g.engine(), "rating-star-" + std::to_string(i), g->screenSize()));
            EXPECT_TRUE(c.r > 200 && c.g > 160 && c.b < 120) << tag << " star " << i << ": " << c.r << "," << c.g << "," << c.b;
        }
        SDL_FreeSurface(s);

        // The gate pictures depend on this press, hence the fatal check after it.
        g.press("rating-star-3");
        ASSERT_TRUE(g->gate().isOpen());
        path = dir + "/gate-" + tag + ".png";
        ASSERT_TRUE(shots.save(g.engine(), g->ads().screen(), path));
        s = IMG_Load(path.c_str());
        ASSERT_NE(s, nullptr);
        ParentalGate::Layout l = ParentalGate::layout(g->screenSize());
        for (const ScreenRect& k : l.keys) {
            // The key's face, beside its digit.
            Rgb c = pixel(s, {k.center.x - k.half.x * 0.75f, k.center.y});
            EXPECT_TRUE(c.r > 220 && c.g > 220 && c.b > 220) << tag << ": " << c.r << "," << c.g << "," << c.b;
        }
        // Samples below the centre, as y counts up: a half height of 50 would give a point 30
        // lower.
        Rgb close = pixel(s, {l.close.center.x, l.close.center.y - l.close.half.y * 0.6f});
        EXPECT_TRUE(close.r > 200 && close.g < 120) << tag << " close";
        SDL_FreeSurface(s);
    }
}

}  // namespace
}  // namespace hh
