// What is drawn, kept as data a renderer reads: sprite collections, toolkit
// sprites, plain sprite renderers, text meshes, particle systems, animated
// sprites, shared materials and the camera. Nothing here draws.
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/textures.h"

namespace hh {

/// Component::drawKind() of the components the draw list reads.
enum DrawKind : uint8_t { kNotDrawn = 0, kToolkitSprite, kSpriteRenderer, kTextMesh, kParticles };

/// One sprite of a collection: a name, a size in world units (at scale 1),
/// an image file (may be empty until art exists) and a fallback colour.
struct SpriteDef {
    std::string name;
    Vec2 size{1, 1};
    std::string image;       ///< path relative to the assets folder
    Color fill{1, 1, 1, 1};  ///< drawn when there is no image
    TextureId texture = 0;   ///< set when the collection joins a library with textures
};

struct SpriteCollection {
    std::string name;
    std::vector<SpriteDef> sprites;
    /// Sprite id for a name, or -1.
    int find(std::string_view spriteName) const;
};

/// All collections known to the program, by name.
class SpriteLibrary {
public:
    SpriteLibrary() = default;
    /// Sprites added from now on get their image's id in `textures`.
    explicit SpriteLibrary(TextureRegistry* textures) : textures_(textures) {}
    SpriteLibrary(const SpriteLibrary& o) : collections_(o.collections_), textures_(o.textures_), generation_(o.generation_) {}
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;
    void add(SpriteCollection c);
    const SpriteCollection* find(std::string_view name) const;
    const std::map<std::string, SpriteCollection, std::less<>>& all() const { return collections_; }
    void clear();
    /// Changes whenever a collection is added or removed (sprites keep what they found until then).
    uint32_t generation() const { return generation_; }
    /// The image file of a sprite: its own, else the collection's convention.
    static std::string imagePath(const std::string& collection, const SpriteDef& def);

private:
    std::map<std::string, SpriteCollection, std::less<>> collections_;
    TextureRegistry* textures_ = nullptr;
    uint32_t generation_ = 1;
    // The collection found last: a scene's sprites mostly come from one or two.
    mutable std::atomic<const SpriteCollection*> last_{nullptr};
};

/// Sprite from a collection, drawn at the sprite's world size times the
/// object's scale.
class ToolkitSprite : public Component {
    HH_COMPONENT(ToolkitSprite)
public:
    ToolkitSprite() : Component(kToolkitSprite) {}
    std::string collection;
    std::string sprite;  ///< name of the sprite shown at load
    Color color{};
    int sortingOrder = 0;

    int spriteId() const;  ///< resolved lazily from `sprite`
    void setSpriteId(int id);
    /// Looks a name up in this sprite's own collection (-1 when absent).
    int getSpriteIdByName(std::string_view name) const;
    const SpriteDef* def() const;
    void setColor(Color c) { color = c; }
    /// Finds the shown sprite's id in `lib` now (a scene file's prototype, so
    /// that its copies skip the search); the collection is still found in the
    /// library of the engine each copy lands in.
    void resolveSprite(const SpriteLibrary& lib);

private:
    mutable int id_ = -2;  // -2: not resolved yet
    mutable const SpriteCollection* col_ = nullptr;
    mutable uint32_t colGeneration_ = 0;
    const SpriteCollection* col() const;
};

enum class DrawMode { simple, sliced, tiled };

/// Plain sprite renderer; `size` is the drawn size used by sliced and tiled
/// modes (the progress bars change it).
class SpriteRenderer : public Component {
    HH_COMPONENT(SpriteRenderer)
public:
    SpriteRenderer() : Component(kSpriteRenderer) {}
    std::string collection;
    std::string sprite;
    Color color{};
    int sortingOrder = 0;
    Vec2 size{1, 1};
    std::string drawMode = "simple";  ///< "simple", "sliced" or "tiled"
    std::string material;             ///< shared material name ("" = none)
    /// Point of the drawn rectangle that sits on the object's position, 0..1
    /// (a bar that grows to the right has pivot (0, 0.5)).
    Vec2 pivot{0.5f, 0.5f};

    /// Found once from `collection` and `sprite` (again after the library changes).
    const SpriteDef* def() const;
    DrawMode mode() const;

private:
    mutable const SpriteDef* def_ = nullptr;
    mutable uint32_t defGeneration_ = 0;
    mutable DrawMode mode_ = DrawMode::simple;
};

/// A shared material: objects naming the same material share its texture offset.
class MaterialLibrary {
public:
    Vec2 textureOffset(std::string_view material, std::string_view slot = "_MainTex") const;
    void setTextureOffset(std::string_view material, Vec2 offset, std::string_view slot = "_MainTex");
    void clear() { offsets_.clear(); }

private:
    // material → slot → offset; looked up without building a key string
    std::map<std::string, std::map<std::string, Vec2, std::less<>>, std::less<>> offsets_;
};

class TextMesh : public Component {
    HH_COMPONENT(TextMesh)
public:
    TextMesh() : Component(kTextMesh) {}
    std::string text;
    /// Key of the text in the strings of the chosen language; when set, it
    /// gives the text at creation.
    std::string key;
    Color color{};
    float characterSize = 0.5f;  ///< world height of a line
    int sortingOrder = 0;
    std::string anchor = "middle_center";
    void setText(std::string t) { text = std::move(t); }
    void awake() override;
};

/// Particle system: play and stop; the renderer draws a simple burst.
class ParticleSystem : public Component {
    HH_COMPONENT(ParticleSystem)
public:
    ParticleSystem() : Component(kParticles) {}
    bool playOnAwake = false;
    bool looping = false;
    float duration = 1.5f;  ///< seconds of emission per play
    float rate = 30;        ///< particles per second
    float lifetime = 1.f;
    float speed = 3.f;
    float particleSize = 0.25f;
    Color color{1, 0.9f, 0.3f, 1};
    int sortingOrder = 60;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    double playStartedAt() const { return startedAt_; }

    void awake() override;
    void update() override;

private:
    bool playing_ = false;
    double startedAt_ = 0;
};

/// Frame-based sprite animation over a toolkit sprite on the same object.
class AnimatedSprite : public Component {
    HH_COMPONENT(AnimatedSprite)
public:
    struct Clip {
        std::string name;
        std::vector<std::string> frames;
        float fps = 10;
    };
    std::string clipName = "default";
    std::vector<std::string> frames;  ///< sprite names of the default clip
    float fps = 10;
    bool playAutomatically = false;

    using CompletedHandler = std::function<void(AnimatedSprite&, const Clip&)>;
    void play();  ///< plays the default clip from its first frame
    bool isPlaying() const { return playing_; }
    /// Replaces any handler that was set before.
    void setAnimationCompleted(CompletedHandler h) { completed_ = std::move(h); }
    const Clip& clip() const;
    int currentFrame() const { return frame_; }

    void start() override;
    void update() override;

private:
    mutable Clip clip_;
    CompletedHandler completed_;
    bool playing_ = false;
    float elapsed_ = 0;
    int frame_ = 0;
    void showFrame(int f);
};

/// Half extents of what a screen shows of a view `orthographicSize` half
/// high laid out for `designAspect`, in world units.
Vec2 viewHalfExtents(float orthographicSize, float designAspect, Vec2 screen);

/// Orthographic camera looking along +z. A camera tagged "MainCamera" (or the
/// first one) is the main camera.
class Camera : public Component {
    HH_COMPONENT(Camera)
public:
    static constexpr uint8_t kRole = kRoleCamera;
    using RoleClass = Camera;
    Camera() : Component(0, kRoleCamera) {}
    float orthographicSize = 5;  ///< half the height of the design view
    Color backgroundColor{0.5f, 0.8f, 1, 1};
    /// Width over height of the area the scene is laid out for; wider or
    /// narrower screens show more, never less.
    float designAspect = 16.f / 9.f;
    /// Among cameras tagged "MainCamera", the one of highest depth is the main
    /// camera (a scene may bring its own moving camera); ties go to the first.
    int depth = 0;

    /// Half extents of what the screen shows, in world units.
    Vec2 halfExtents(Vec2 screen) const;
    /// Screen pixel (origin bottom left) and depth to a world point.
    Vec3 screenToWorld(Vec3 screenPoint, Vec2 screen) const;
    Vec2 worldToScreen(Vec3 world, Vec2 screen) const;
};

}  // namespace hh
