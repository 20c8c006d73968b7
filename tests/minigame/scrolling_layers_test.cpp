// The minigame's scrolling layers as drawn: copies of a narrow tile whose
// pattern never jumps, however long the scene runs and at every time scale.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "minigame/destroy_obj.h"
#include "minigame/minigame.h"
#include "minigame/wall_generate.h"
#include "platform/render/draw_list.h"
#include "support/headless_game.h"

namespace hh {
namespace {

// Where the tile pattern starts, modulo one tile: what a player sees move.
float phase(const DrawItem& d) {
    float left = d.center.x - d.size.x / 2 - d.uvOffset.x * d.tileSize.x;
    return left - std::floor(left / d.tileSize.x) * d.tileSize.x;
}

TEST(MinigameScrolling, TiledLayersMoveWithoutAJumpFor300SecondsAtEveryTimeScale) {
    for (float scale : {1.f, 2.f, 3.f}) {
        SCOPED_TRACE(scale);
        Minigame::SingleTapButton = Minigame::DoubleTapButton = Minigame::isGrounded = false;
        Minigame::earned = {};  // what a failed run earned for its replay
        Minigame::replaying = false;
        WallGenerate::PrevNumberStore = 1;
        DestroyObj::CamMovementStop = true;
        test::HeadlessGame g;
        ASSERT_TRUE(g.loadOnly("Minigame"));
        g->setTimeScale(scale);
        std::vector<DrawItem> items;
        std::map<std::string, float> last;  // image -> phase a frame ago
        std::map<std::string, float> widest;
        const float dt = 1 / 60.f;
        int frames = static_cast<int>(300 / (dt * scale));
        for (int i = 0; i < frames; ++i) {
            g.frames(1);
            buildDrawList(g.engine(), items);
            for (const DrawItem& d : items) {
                if (!d.tiled || !d.texture) continue;
                const std::string& image = g->textures().path(d.texture);
                // Narrow tiles, drawn at their own size: the hills repeat, not stretch.
                ASSERT_GT(d.tileSize.x, 0);
                ASSERT_LE(d.tileSize.x, 20);
                float p = phase(d);
                if (auto it = last.find(image); it != last.end()) {
                    float step = p - it->second;
                    step -= std::round(step / d.tileSize.x) * d.tileSize.x;  // across the wrap
                    widest[image] = std::max(widest[image], std::fabs(step));
                }
                last[image] = p;
            }
        }
        ASSERT_TRUE(last.count("sprites/minigame/hills.png"));
        // The hills travel 48.6 units in 100 s: 0.486 u/s of game time.
        EXPECT_LE(widest["sprites/minigame/hills.png"], 0.486f * dt * scale * 1.01f + 1e-4f);
        for (auto& [image, w] : widest) EXPECT_LE(w, 0.2f) << image;
    }
}

}  // namespace
}  // namespace hh
