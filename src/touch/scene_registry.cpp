#include "touch/scene_registry.h"

#include <map>

#include "platform/core/object.h"

namespace hh {

namespace {
// Filled while the program's statics are made, in no fixed order between files.
std::map<std::string, SceneEntry, std::less<>>& entries() {
    static std::map<std::string, SceneEntry, std::less<>> m;
    return m;
}
}  // namespace

Vec2 PlayView::where(std::string_view name) const {
    GameObject* o = find(name);
    if (!o) return {};
    Vec3 p = o->transform().position();
    return {p.x, p.y};
}

const SceneEntry* sceneEntry(std::string_view scene) {
    const auto& m = entries();
    auto it = m.find(scene);
    return it == m.end() ? nullptr : &it->second;
}

detail::SceneRegistrar::SceneRegistrar(const SceneEntry& entry, const char* typeName,
                                       ComponentRegistry::Factory script) {
    entries()[entry.name] = entry;
    ComponentRegistry::addToGame(typeName, std::move(script));
}

}  // namespace hh
