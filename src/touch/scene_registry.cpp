#include "touch/scene_registry.h"

#include <vector>

#include "platform/core/object.h"

namespace hh {

namespace {
// Filled while the program's statics are made, in no fixed order between
// files; a handful, looked through by name.
std::vector<const SceneEntry*>& entries() {
    static std::vector<const SceneEntry*> v;
    return v;
}
}  // namespace

Vec2 PlayView::where(std::string_view name) const {
    GameObject* o = find(name);
    if (!o) return {};
    Vec3 p = o->transform().position();
    return {p.x, p.y};
}

const SceneEntry* sceneEntry(std::string_view scene) {
    for (const SceneEntry* e : entries())
        if (scene == e->name) return e;
    return nullptr;
}

detail::SceneRegistrar::SceneRegistrar(const SceneEntry& entry, const char* typeName,
                                       std::unique_ptr<Component> (*script)()) {
    entries().push_back(&entry);
    ComponentRegistry::addToGame(typeName, script);
}

}  // namespace hh
