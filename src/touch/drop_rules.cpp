/*
 * Tests where items are and changes their components, scale, position, alpha and sorting order
 * through free functions. Nothing is kept here between calls: progress lives in the item's latch,
 * the sprites' alpha and the shared counters. Named objects are looked up afresh on each call, and
 * a failed lookup skips that step without stopping the caller. Removal is layered: strip goes
 * through disarm to removeDgAndBox.
 */
#include "touch/drop_rules.h"

#include "flow/choreography.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "touch/dg.h"
#include "touch/scene_counters.h"

namespace hh::drop {

// Returns a copy, so a rule can read the counter through this but not advance it.
int32_t counter(std::string_view name) { return SceneCounters::integer(name); }

bool inside(Vec3 p, float x0, float x1, float y0, float y1) {
    return x0 < p.x && p.x < x1 && y0 < p.y && p.y < y1;
}

// Only x and y count: with q at x 2, p.x must lie between 1.5 and 2.5, whatever its z.
bool near(Vec3 p, Vec3 q) {
    return q.x - 0.5f < p.x && p.x < q.x + 0.5f && q.y - 0.5f < p.y && p.y < q.y + 0.5f;
}

bool near(const Script& s, const std::string& a, const std::string& b) {
    // Both lookups run before either is tested, so one missing object doesn't hide that the other
    // is missing too.
    GameObject* oa = s.need(a);
    GameObject* ob = s.need(b);
    return oa && ob && near(oa->transform().position(), ob->transform().position());
}

void removeDgAndBox(Engine& e, GameObject& obj) {
    if (auto* d = obj.getComponent<dg>()) e.removeComponent(d);
    if (auto* box = obj.getComponent<BoxCollider>()) e.removeComponent(box);
}

void disarm(dg& item) { removeDgAndBox(item.engine(), item.gameObject()); }

void strip(dg& item) {
    disarm(item);
    GameObject& obj = item.gameObject();
    if (Component* jelly = obj.getComponent("jellyeffect")) item.engine().removeComponent(jelly);
    tween::discardOldest(&obj);  // the attention effect's scaling
}

void settle(dg& item, Vec3 at) {
    item.transform().setLocalScale({1, 1, 0});
    item.transform().setLocalPosition(at);
}

void punch(const Script& s, const std::string& name) {
    GameObject* o = s.need(name);
    if (!o) return;
    TweenRequest r;
    r.x = 1;
    r.y = 1;
    r.time = 1;
    r.easetype = Ease::spring;
    r.looptype = LoopType::none;
    tween::punchScale(o, r);
}

void callScene(const Script& s, const char* scene, const char* method) {
    if (GameObject* o = s.need(scene))
        s.engine().sendMessage(o, method, std::nullopt, /*reportMissing*/ true);
}

void showPaintOnBrush(dg& item) {
    Transform& t = item.transform();
    if (t.childCount() == 0) {
        item.log().error("dg: object \"" + item.gameObject().name() + "\" has no child");
        return;
    }
    if (auto* sr = item.needOn<SpriteRenderer>(&t.child(0)->gameObject())) sr->color = white(1);
}

bool paintStep(dg& item, const char* surface) {
    // Latched before the lookup, so it is set even when the surface is missing.
    item.paintLatch() = 1;
    auto* sprite = item.need<ToolkitSprite>(surface);
    if (!sprite) return false;
    // Judged on the alpha before this step: 0.5 becomes 0.51 and returns false. True comes only
    // from a call that finds it above 1, and that call leaves the sprite alone.
    float a = sprite->color.a;
    if (a <= 1) {
        sprite->setColor(white(a + 0.01f));
        return false;
    }
    return true;
}

void setOrder(const Script& s, GameObject* obj, int order) {
    if (auto* ts = s.needOn<ToolkitSprite>(obj)) ts->sortingOrder = order;
}

void setOrder(const Script& s, std::string_view name, int order) {
    if (auto* ts = s.need<ToolkitSprite>(name)) ts->sortingOrder = order;
}

void brushOrders(const Script& s, GameObject& brush) {
    // Set before the child check, so a brush without a child still gets its order.
    if (auto* sr = s.needOn<SpriteRenderer>(&brush)) sr->sortingOrder = 50;
    if (brush.transform().childCount() == 0) {
        s.log().error("dg: object \"" + brush.name() + "\" has no child");
        return;
    }
    if (auto* sr = s.needOn<SpriteRenderer>(&brush.transform().child(0)->gameObject())) sr->sortingOrder = 51;
}

}  // namespace hh::drop
