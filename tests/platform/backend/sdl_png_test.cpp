// Pictures decoded at the size they are drawn at: row by row from the file,
// the same pixels as the whole picture decoded and then shrunk.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/render/textures.h"

namespace hh {
namespace {

const std::string kAssets = HH_SOURCE_DIR "/assets";

TEST(PngAtSize, DecodedSmallerGivesTheSamePixelsAsShrinkingTheWholePicture) {
    struct Case {
        const char* path;
        int w, h;
    };
    // A sky, see-through art, a thin strip, a size that does not divide, one
    // side kept, a strip narrower but taller than its rows (software drawing).
    for (const Case& c : {Case{"sprites/minigame/sky.png", 1184, 896}, Case{"sprites/ui/gate_card.png", 301, 277},
                          Case{"sprites/scene3/mortar front.png", 515, 9}, Case{"sprites/menu/panel.png", 577, 383},
                          Case{"sprites/scene5/road.png", 1000, 128}, Case{"sprites/scene3/ground.png", 2600, 331}}) {
        SCOPED_TRACE(c.path);
        Image whole;
        ASSERT_TRUE(fileDecoder(kAssets)(c.path, whole, {}));
        const int fileW = whole.width, fileH = whole.height;
        ASSERT_TRUE(c.w < fileW || c.h < fileH);
        shrinkImage(whole, c.w, c.h);
        Image sized;
        int askedW = 0, askedH = 0;
        ASSERT_TRUE(pngFileDecoder(kAssets)(c.path, sized, [&](int fw, int fh, int& w, int& h) {
            askedW = fw;
            askedH = fh;
            w = c.w;
            h = c.h;
            return true;
        }));
        EXPECT_EQ(askedW, fileW);
        EXPECT_EQ(askedH, fileH);
        ASSERT_EQ(sized.width, c.w);
        ASSERT_EQ(sized.height, c.h);
        EXPECT_EQ(sized.fileW, fileW);
        EXPECT_EQ(sized.fileH, fileH);
        ASSERT_EQ(sized.rgba.size(), whole.rgba.size());
        EXPECT_EQ(std::memcmp(sized.rgba.data(), whole.rgba.data(), whole.rgba.size()), 0);
    }
}

TEST(PngAtSize, ALargerSizeOrNoneGivesTheWholePictureAndAMissingFileNone) {
    Image img;
    auto decode = pngFileDecoder(kAssets);
    ASSERT_TRUE(decode("sprites/ui/close.png", img, [](int fw, int fh, int& w, int& h) {
        w = fw * 2;
        h = fh * 2;
        return true;
    }));
    EXPECT_EQ(img.width, 128);
    EXPECT_EQ(img.height, 128);
    ASSERT_TRUE(decode("sprites/ui/close.png", img, {}));
    EXPECT_EQ(img.width, 128);
    EXPECT_FALSE(decode("sprites/ui/no such image.png", img, [](int, int, int& w, int& h) {
        w = h = 4;
        return true;
    }));
}

}  // namespace
}  // namespace hh
