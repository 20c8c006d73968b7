#include "touch/easy_touch.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprites.h"
#include "touch/dg.h"
#include "touch/scene_registry.h"

namespace hh {

bool easyTouch(Engine& e) { return e.app().settings.easyTouch || e.store().getInt(kEasyTouchKey, 0) != 0; }

namespace {
float alphaOf(const GameObject& o) {
    if (auto* s = o.getComponent<ToolkitSprite>()) return s->color.a;
    if (auto* s = o.getComponent<SpriteRenderer>()) return s->color.a;
    return 1;
}

// The scene as the lifted item finds it, for the scene's own judgement of
// where the item goes (the one autoplay asks too).
class SceneView final : public PlayView {
public:
    explicit SceneView(Engine& e) : e_(e) {}
    GameObject* find(std::string_view name) const override { return e_.find(name); }
    bool shown(std::string_view name) const override {
        GameObject* o = e_.find(name);
        return o && alphaOf(*o) > 0.01f;
    }
    GameObject* visible(std::string_view name) const override { return shown(name) ? e_.find(name) : nullptr; }
    // The child taps the pot of their choice (the picks above); a target asked here picks the first.
    uint32_t seed() const override { return 0; }
    void carryAt(float) const override {}

private:
    Engine& e_;
};
}  // namespace

bool onSprite(const GameObject& o, Vec2 world) {
    Vec2 size{1, 1};
    if (auto* ts = o.getComponent<ToolkitSprite>()) {
        if (const SpriteDef* d = ts->def()) size = d->size;
    } else if (auto* sr = o.getComponent<SpriteRenderer>()) {
        const SpriteDef* d = sr->def();
        size = sr->mode() == DrawMode::simple && d ? d->size : sr->size;
    }
    Vec3 p = o.transform().position(), s = o.transform().lossyScale();
    return std::fabs(world.x - p.x) < size.x * std::fabs(s.x) / 2 && std::fabs(world.y - p.y) < size.y * std::fabs(s.y) / 2;
}

bool onPickOnly(const GameObject& item, Vec2 world) {
    const SceneEntry* s = sceneEntry(item.engine().activeSceneName());
    if (!s || !s->picker || !s->picks || item.name() != s->picker || onSprite(item, world)) return false;
    for (const char* const* p = s->picks; *p; ++p)
        if (GameObject* o = item.engine().find(*p); o && onSprite(*o, world)) return true;
    return false;
}

std::optional<EasyGoal> easyGoal(GameObject& item, Vec2 tap) {
    Engine& e = item.engine();
    const SceneEntry* s = sceneEntry(e.activeSceneName());
    if (!s) return std::nullopt;
    if (s->picker && s->picks && item.name() == s->picker)
        for (const char* const* p = s->picks; *p; ++p)
            // A surface still to be painted is faint or not drawn at all: it counts all the same.
            if (GameObject* o = e.find(*p); o && onSprite(*o, tap)) {
                Vec3 at = o->transform().position();
                return EasyGoal{{at.x, at.y}, true, true};
            }
    Vec2 to{};
    bool scribble = false;
    if (s->target) {
        if (!s->target(SceneView(e), item, to, scribble)) return std::nullopt;
        return EasyGoal{to, scribble, false};
    }
    // Where its first hint is, as autoplay takes it.
    const dg* d = item.getComponent<dg>();
    std::vector<DragHint> hints = d ? d->hints() : std::vector<DragHint>{};
    GameObject* hint = hints.empty() ? nullptr : e.find(hints.front().name);
    if (!hint) return std::nullopt;
    Vec3 at = hint->transform().position();
    return EasyGoal{{at.x, at.y}, false, false};
}

}  // namespace hh
