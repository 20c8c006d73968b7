// What a frame shows, as a sorted list of world-space quads that any backend
// can draw: sprites (image or fill colour), text and particles. Sorting is by
// sorting order, then depth (farther first), then creation order.
#pragma once
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace hh {

class Engine;

struct DrawItem {
    enum class Kind { sprite, text, particle };
    Kind kind = Kind::sprite;
    std::string image;   ///< assets-relative image path; "" draws `fill`
    Color fill{1, 1, 1, 1};
    Color tint{1, 1, 1, 1};
    Vec2 center{};       ///< world
    Vec2 size{};         ///< world, before rotation
    float rotation = 0;  ///< degrees, counter-clockwise
    bool flipX = false, flipY = false;
    /// Tiled: copies of the image, each `tileSize` (world) large, laid from the
    /// top-left corner and shifted left by `uvOffset.x` tiles, cut at the edges.
    bool tiled = false;
    bool sliced = false;  ///< stretched between fixed corners (bars keep round ends)
    Vec2 uvOffset{};     ///< texture offset for tiled images, in tiles (wraps at 1)
    Vec2 tileSize{};     ///< tiled: the sprite's own size times the object's scale
    std::string text;    ///< one line; a text mesh gives one item per line
    int order = 0;
    float depth = 0;
    size_t sequence = 0;
};

struct View {
    Vec2 center{};
    Vec2 halfExtents{8.89f, 5};
    Color background{0.5f, 0.8f, 1, 1};

    /// Pixels per world unit in a picture `h` pixels high.
    float pixelsPerUnit(int h) const { return static_cast<float>(h) / (2.f * halfExtents.y); }
    /// A world point in a w × h picture, origin at the top left as pictures are stored.
    Vec2 toPixels(Vec2 world, int w, int h) const {
        float ppu = pixelsPerUnit(h);
        return {(world.x - center.x) * ppu + static_cast<float>(w) * 0.5f,
                static_cast<float>(h) * 0.5f - (world.y - center.y) * ppu};
    }
};

/// The main camera's view for a screen of `screen` pixels.
View currentView(const Engine& engine, Vec2 screen);
/// Everything visible this frame, sorted back to front.
void buildDrawList(const Engine& engine, std::vector<DrawItem>& out);

}  // namespace hh
