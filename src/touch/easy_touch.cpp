#include "touch/easy_touch.h"

#include <cmath>
#include <string>
#include <vector>

#include "flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "touch/collision_script.h"
#include "touch/dg.h"
#include "touch/scene_counters.h"

namespace hh {

bool easyTouch(Engine& e) { return e.app().settings.easyTouch || e.store().getInt(kEasyTouchKey, 0) != 0; }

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

namespace {
bool odd(int32_t v) { return v % 2 != 0; }
Vec2 xy(Vec3 v) { return {v.x, v.y}; }
std::optional<Vec2> at(Engine& e, const std::string& name) {
    GameObject* o = e.find(name);
    if (!o) return std::nullopt;
    return xy(o->transform().position());
}
std::optional<EasyGoal> goal(std::optional<Vec2> p, bool paint = false) {
    if (!p) return std::nullopt;
    return EasyGoal{*p, paint, false};
}

// The brush: a pot on its dipping leg, a surface on its painting legs. A tap
// on one of them chooses it; otherwise the first that still waits.
struct BrushLegs {
    std::vector<std::string> pots;
    std::vector<std::pair<std::string, bool>> surfaces;  // name, already painted
    bool dipping;
};
std::optional<EasyGoal> brush(Engine& e, const BrushLegs& legs, Vec2 tap) {
    if (legs.dipping) {
        for (const std::string& p : legs.pots)
            if (GameObject* o = e.find(p); o && onSprite(*o, tap)) return EasyGoal{xy(o->transform().position()), false, true};
        for (const std::string& p : legs.pots)
            if (auto g = goal(at(e, p))) return g;
        return std::nullopt;
    }
    for (const auto& [s, done] : legs.surfaces)
        if (GameObject* o = e.find(s); o && !done && onSprite(*o, tap)) return EasyGoal{xy(o->transform().position()), true, true};
    for (const auto& [s, done] : legs.surfaces)
        if (!done)
            if (auto g = goal(at(e, s), true)) return g;
    return std::nullopt;
}

std::vector<std::string> potsOf(Engine& e, const char* first) {
    // The pots of the scene: its first one and "Bucket" + n beside it.
    std::vector<std::string> out{first};
    for (int n = 2; n <= 9; ++n)
        if (e.find("Bucket" + std::to_string(n))) out.push_back("Bucket" + std::to_string(n));
    return out;
}
}  // namespace

// What each scene's items aim at: their ghosts, the middle of their zones,
// the pots and surfaces of the brush, the armed nail spot.
std::optional<EasyGoal> easyGoal(GameObject& item, Vec2 tap) {
    Engine& e = item.engine();
    const std::string& name = item.name();
    auto counter = [](const char* c) { return SceneCounters::integer(c); };
    const std::string& scene = e.activeSceneName();
    if (scene == "Scene3") {
        if (int n = numberedName(name, "b", 1, 6)) return goal(at(e, "brick" + std::to_string(n)));
        if (name == "sandspoon") {
            if (odd(counter("s3.counter"))) return goal(Vec2{-0.64f, -1.82f});
            return goal(counter("s3.slicesounter") <= 2 ? Vec2{0.5f, 0.f} : Vec2{0.47f, -0.93f});
        }
    } else if (scene == "Scene4") {
        if (name == "paint")
            return brush(e, {potsOf(e, "bucket"), {{"house", false}}, odd(counter("s4.PaintCounter"))}, tap);
    } else if (scene == "Scene5") {
        if (int n = numberedName(name, "item", 1, 10)) return goal(at(e, "itemhint" + std::to_string(n)));
        if (name == "roopp") return goal(at(e, "roophint"));
        if (name == "hammer") return goal(at(e, "hrcol" + std::to_string(CollisionScript::ArrowCheck)));
    } else if (scene == "Scene6") {
        if (name == "paint") {
            GameManager& gm = *GameManager::Instance();
            return brush(e, {potsOf(e, "painbox"), {{"wall1", gm.a1}, {"wall2", gm.a2}}, odd(counter("s6.PaintCounter"))},
                         tap);
        }
        if (int n = numberedName(name, "item", 1, 9)) return goal(at(e, "hint" + std::to_string(n)));
    }
    return std::nullopt;
}

}  // namespace hh
