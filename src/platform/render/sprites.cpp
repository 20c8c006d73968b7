/*
 * Looks up sprite pictures by collection and name, and holds the components that show them:
 * sprites, text, particles, frame animation and the camera's mapping between screen and world.
 * Collections live in the library, whose generation number rises with every add or clear.
 * Components keep pointers into it and fetch them again when that number differs from the one they
 * last saw. An animation steps through frame names and passes each to the toolkit sprite on its
 * own object, which turns it into an index in its collection.
 */
#include "platform/render/sprites.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/touch_area.h"

namespace hh {

int SpriteCollection::find(std::string_view spriteName) const {
    for (size_t i = 0; i < sprites.size(); ++i)
        if (sprites[i].name == spriteName) return static_cast<int>(i);
    return -1;
}

std::string SpriteLibrary::imagePath(const std::string& collection, const SpriteDef& def) {
    if (!def.image.empty()) return def.image;
    return "sprites/" + collection + "/" + def.name + ".png";
}

void SpriteLibrary::add(SpriteCollection c) {
    // Without a texture store the definitions keep the texture ids they came with.
    if (textures_)
        for (SpriteDef& d : c.sprites) d.texture = textures_->intern(imagePath(c.name, d));
    std::string name = c.name;
    // The remembered pointer is dropped before the map changes, so a lookup cannot return it once
    // its collection is replaced. Raising the generation afterwards makes components drop their
    // own pointers too.
    last_.store(nullptr, std::memory_order_relaxed);
    collections_[name] = std::move(c);
    ++generation_;
}

void SpriteLibrary::clear() {
    last_.store(nullptr, std::memory_order_relaxed);
    collections_.clear();
    ++generation_;
}

const SpriteCollection* SpriteLibrary::find(std::string_view name) const {
    // Remembers the last collection found, so repeated lookups of one name skip the map search. A
    // miss is not remembered and leaves the earlier entry in place.
    const SpriteCollection* last = last_.load(std::memory_order_relaxed);
    if (last && last->name == name) return last;
    auto it = collections_.find(name);
    if (it == collections_.end()) return nullptr;
    last_.store(&it->second, std::memory_order_relaxed);
    return &it->second;
}

// ---- toolkit sprite ----------------------------------------------------------------

int ToolkitSprite::spriteId() const {
    // -2 means not looked up yet. A failed lookup stores -1, so the name is not searched again on
    // each call.
    if (id_ == -2) id_ = getSpriteIdByName(sprite);
    return id_;
}

void ToolkitSprite::setSpriteId(int id) {
    // An index outside the collection is still stored, but the name stays as it was and def() then
    // gives null.
    id_ = id;
    const SpriteCollection* col = this->col();
    if (col && id >= 0 && id < static_cast<int>(col->sprites.size())) sprite = col->sprites[static_cast<size_t>(id)].name;
}

const SpriteCollection* ToolkitSprite::col() const {
    const SpriteLibrary& lib = engine().sprites();
    // A null result is cached as well, so a missing collection is searched for once per
    // generation.
    if (colGeneration_ != lib.generation()) {
        col_ = lib.find(collection);
        colGeneration_ = lib.generation();
    }
    return col_;
}

void ToolkitSprite::resolveSprite(const SpriteLibrary& lib) {
    const SpriteCollection* c = lib.find(collection);
    int id = c ? c->find(sprite) : -1;
    // A name that is not found keeps the earlier index.
    if (id >= 0) id_ = id;
}

int ToolkitSprite::getSpriteIdByName(std::string_view name) const {
    const SpriteCollection* c = col();
    return c ? c->find(name) : -1;
}

const SpriteDef* ToolkitSprite::def() const {
    const SpriteCollection* col = this->col();
    int id = spriteId();
    // The index can outlive its collection: after a replacement with fewer sprites it may point
    // past the end.
    if (!col || id < 0 || id >= static_cast<int>(col->sprites.size())) return nullptr;
    return &col->sprites[static_cast<size_t>(id)];
}

HH_MESSAGES(ToolkitSprite)
HH_FIELDS(ToolkitSprite, collection, sprite, color, sortingOrder)

// ---- sprite renderer ---------------------------------------------------------------

const SpriteDef* SpriteRenderer::def() const {
    const SpriteLibrary& lib = engine().sprites();
    // Names and draw mode are read only when the generation has moved; an unknown draw mode counts
    // as simple.
    if (defGeneration_ != lib.generation()) {
        defGeneration_ = lib.generation();
        const SpriteCollection* col = lib.find(collection);
        int id = col ? col->find(sprite) : -1;
        def_ = id < 0 ? nullptr : &col->sprites[static_cast<size_t>(id)];
        mode_ = drawMode == "sliced" ? DrawMode::sliced : drawMode == "tiled" ? DrawMode::tiled : DrawMode::simple;
    }
    return def_;
}

DrawMode SpriteRenderer::mode() const {
    // Called for its side effect: it brings mode_ up to date.
    def();
    return mode_;
}

HH_MESSAGES(SpriteRenderer)
HH_FIELDS(SpriteRenderer, collection, sprite, color, sortingOrder, size, drawMode, material, pivot)

// ---- materials ---------------------------------------------------------------------

Vec2 MaterialLibrary::textureOffset(std::string_view material, std::string_view slot) const {
    auto m = offsets_.find(material);
    if (m == offsets_.end()) return {};
    auto it = m->second.find(slot);
    return it == m->second.end() ? Vec2{} : it->second;
}

void MaterialLibrary::setTextureOffset(std::string_view material, Vec2 offset, std::string_view slot) {
    auto m = offsets_.find(material);
    // The lookups take string views; strings are built only when a material or slot is first
    // stored.
    if (m == offsets_.end()) m = offsets_.emplace(std::string(material), std::map<std::string, Vec2, std::less<>>{}).first;
    auto it = m->second.find(slot);
    if (it == m->second.end()) m->second.emplace(std::string(slot), offset);
    else it->second = offset;
}

// ---- text, particles ---------------------------------------------------------------

void TextMesh::awake() {
    if (!key.empty()) text = engine().strings().text(key, &engine().log());
}

HH_MESSAGES(TextMesh)
HH_FIELDS(TextMesh, text, key, color, characterSize, sortingOrder, anchor)

void ParticleSystem::play() {
    playing_ = true;
    startedAt_ = engine().time().time;
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::awake() {
    if (playOnAwake) play();
}

void ParticleSystem::update() {
    // Playing lasts past the duration by one lifetime, so a particle born at the very end can live
    // out its time: 2 s and 1 s give 3 s.
    if (playing_ && !looping && engine().time().time - startedAt_ > duration + lifetime) playing_ = false;
}

HH_MESSAGES(ParticleSystem)
HH_FIELDS(ParticleSystem, playOnAwake, looping, duration, rate, lifetime, speed, particleSize, color, sortingOrder)

// ---- animated sprite ---------------------------------------------------------------

const AnimatedSprite::Clip& AnimatedSprite::clip() const {
    // One shared object is refilled on each call, so a reference from an earlier call sees the new
    // values.
    clip_.name = clipName;
    clip_.frames = frames;
    clip_.fps = fps;
    return clip_;
}

void AnimatedSprite::start() {
    if (playAutomatically) play();
}

void AnimatedSprite::play() {
    playing_ = true;
    elapsed_ = 0;
    frame_ = 0;
    showFrame(0);
}

void AnimatedSprite::showFrame(int f) {
    if (frames.empty()) return;
    if (auto* s = gameObject().getComponent<ToolkitSprite>()) {
        int id = s->getSpriteIdByName(frames[static_cast<size_t>(f)]);
        // An unknown frame name leaves the previous picture showing.
        if (id >= 0) s->setSpriteId(id);
    }
}

void AnimatedSprite::update() {
    if (!playing_) return;
    elapsed_ += engine().time().deltaTime;
    float rate = fps > 0 ? fps : 10;
    // At least one frame, so an empty clip still ends and reports completion. With 5 frames at 10
    // per second, 0.25 s shows frame 2, and 0.5 s gives 5, which ends the clip on frame 4. A long
    // frame time skips pictures in between.
    int count = std::max<int>(1, static_cast<int>(frames.size()));
    int f = static_cast<int>(elapsed_ * rate);
    if (f >= count) {
        // Cleared before the handler runs, so a handler that calls play() again is not undone.
        playing_ = false;
        showFrame(count - 1);
        if (completed_) {
            auto handler = completed_;  // the handler may replace itself
            handler(*this, clip());
        }
        return;
    }
    if (f != frame_) {
        frame_ = f;
        showFrame(f);
    }
}

HH_MESSAGES(AnimatedSprite)
HH_FIELDS(AnimatedSprite, clipName, frames, fps, playAutomatically)

// ---- camera ------------------------------------------------------------------------

Vec2 viewHalfExtents(float orthographicSize, float designAspect, Vec2 screen) {
    // A screen without height takes the design shape, which avoids dividing by zero.
    float aspect = screen.y > 0 ? screen.x / screen.y : designAspect;
    float halfH = orthographicSize;
    // A screen narrower than the design shows more height so the full width
    // stays, down to 4:3, the narrowest shape the scenes' art is drawn for.
    // A window narrower still (one resized freely) crops the sides rather
    // than show bands above the sky and below the ground.
    if (aspect < designAspect) halfH = orthographicSize * designAspect / std::max(aspect, kNarrowestAspect);
    // With size 5 and a 16:9 design, a 4:3 screen gets a half height of 6.67 and keeps the half
    // width of 8.89; a 2:1 screen keeps 5 and widens to 10.
    return {halfH * aspect, halfH};
}

Vec2 Camera::halfExtents(Vec2 screen) const { return viewHalfExtents(orthographicSize, designAspect, screen); }

Vec3 Camera::screenToWorld(Vec3 sp, Vec2 screen) const {
    Vec2 he = halfExtents(screen);
    Vec3 c = transform().position();
    // Maps 0..width to -1..1 about the camera: three quarters across gives 0.5, half of the half
    // width. The screen must not be zero in either direction.
    float wx = c.x + (sp.x / screen.x * 2.f - 1.f) * he.x;
    float wy = c.y + (sp.y / screen.y * 2.f - 1.f) * he.y;
    return {wx, wy, c.z + sp.z};
}

Vec2 Camera::worldToScreen(Vec3 w, Vec2 screen) const {
    Vec2 he = halfExtents(screen);
    Vec3 c = transform().position();
    // The inverse of screenToWorld for x and y; depth plays no part.
    return {((w.x - c.x) / he.x + 1.f) * 0.5f * screen.x, ((w.y - c.y) / he.y + 1.f) * 0.5f * screen.y};
}

HH_MESSAGES(Camera)
HH_FIELDS(Camera, orthographicSize, backgroundColor, designAspect, depth)

}  // namespace hh
