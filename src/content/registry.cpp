/*
 * Keeps a table from type name to maker function and builds the one table the game uses. The first
 * call of game() fills it in a fixed order: platform types, flow, touch, then the types that added
 * themselves, then minigame, ads and effects. A repeated name takes the maker added last.
 */
#include "content/registry.h"

#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprites.h"

namespace hh {

std::unique_ptr<Component> ComponentRegistry::create(std::string_view typeName) const {
    auto it = factories_.find(typeName);
    return it == factories_.end() ? nullptr : it->second();
}

void ComponentRegistry::add(const char* typeName, Factory make) { factories_[typeName] = make; }

void registerPlatform(ComponentRegistry& r) {
    r.add<ToolkitSprite>();
    r.add<SpriteRenderer>();
    r.add<TextMesh>();
    r.add<ParticleSystem>();
    r.add<AnimatedSprite>();
    r.add<Camera>();
    r.add<AudioSource>();
    r.add<BoxCollider>();
    r.add<Rigidbody>();
    r.add<Rigidbody2D>();
    r.add<BoxCollider2D>();
}

namespace {
using Make = std::unique_ptr<Component> (*)();
std::vector<std::pair<const char*, Make>>& selfAdded() {
    // A local static is made on first use, so the list is ready even when another file's static
    // calls addToGame before this file's own statics exist.
    static std::vector<std::pair<const char*, Make>> v;
    return v;
}
}  // namespace

void ComponentRegistry::addToGame(const char* typeName, Make make) { selfAdded().emplace_back(typeName, make); }

const ComponentRegistry& ComponentRegistry::game() {
    static const ComponentRegistry registry = [] {
        ComponentRegistry r;
        registerPlatform(r);
        registerFlow(r);
        registerTouch(r);
        for (const auto& [name, make] : selfAdded()) r.factories_[name] = make;
        registerMinigame(r);
        registerAds(r);
        registerEffects(r);
        return r;
    }();
    return registry;
}

}  // namespace hh
