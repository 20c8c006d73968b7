// What a frame shows, as a sorted list of world-space quads that any backend
// can draw: sprites (an image by id, or a fill colour), text and particles.
// Sorting is by sorting order, then depth (farther first), then creation
// order. Items are plain values; building the list allocates nothing once
// its vectors have grown to the scene's size.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/textures.h"

namespace hh {

class Engine;

struct DrawItem {
    enum class Kind : uint8_t { sprite, text, particle };
    Kind kind = Kind::sprite;
    bool flipX = false, flipY = false;
    /// Tiled: copies of the image, each `tileSize` (world) large, laid from the
    /// top-left corner and shifted left by `uvOffset.x` tiles, cut at the edges.
    bool tiled = false;
    bool sliced = false;   ///< stretched between fixed corners (bars keep round ends)
    TextureId texture = 0;  ///< an id of engine.textures(); 0 draws `fill`
    Color fill{1, 1, 1, 1};  ///< the sprite's own colour, drawn when its image is missing
    Color tint{1, 1, 1, 1};
    Vec2 center{};       ///< world
    Vec2 size{};         ///< world, before rotation
    float rotation = 0;  ///< degrees, counter-clockwise
    Vec2 uvOffset{};     ///< texture offset for tiled images, in tiles (wraps at 1)
    Vec2 tileSize{};     ///< tiled: the sprite's own size times the object's scale
    /// One line of a text mesh (a mesh gives one item per line); it points
    /// into the mesh, so it holds until the scene next changes.
    std::string_view text;
    uint64_t key = 0;  ///< sorting order, then depth (farther first)

    /// The sorting order the key was made from.
    int order() const { return static_cast<int>(static_cast<uint32_t>(key >> 32) ^ 0x80000000u); }
};

/// The sorting key of an item: `order` first, then farther `depth` first.
uint64_t drawKey(int order, float depth);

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
/// Everything visible this frame, sorted back to front (creation order
/// among equal keys).
void buildDrawList(const Engine& engine, std::vector<DrawItem>& out);

}  // namespace hh
