#include "touch/drop_rules.h"

#include <string>

#include "flow/choreography.h"
#include "flow/game_manager.h"
#include "flow/houses.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "touch/dg.h"
#include "touch/paint_pots.h"
#include "touch/scene_counters.h"

namespace hh {

namespace {
bool odd(int32_t v) { return v % 2 != 0; }
std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }
int32_t counter(std::string_view name) { return SceneCounters::integer(name); }

bool inside(Vec3 p, float x0, float x1, float y0, float y1) {
    return x0 < p.x && p.x < x1 && y0 < p.y && p.y < y1;
}

bool near(Vec3 p, Vec3 q) {
    return q.x - 0.5f < p.x && p.x < q.x + 0.5f && q.y - 0.5f < p.y && p.y < q.y + 0.5f;
}
/// Both objects by name; false (with an error line) when either is missing.
bool near(const Script& s, const std::string& a, const std::string& b) {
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

void showPaintOnBrush(dg& item, Color paint) {
    Transform& t = item.transform();
    if (t.childCount() == 0) {
        item.log().error("dg: object \"" + item.gameObject().name() + "\" has no child");
        return;
    }
    if (auto* sr = item.needOn<SpriteRenderer>(&t.child(0)->gameObject())) sr->color = paint;
}

// The brush dipped in pot k shows that pot's paint, and what it paints takes
// it: the surfaces keep their alpha (how far they are painted) and change colour.
Color dip(dg& item, int k, std::initializer_list<const char*> surfaces) {
    Color paint = paintpots::colour(item, k);
    showPaintOnBrush(item, paint);
    for (const char* name : surfaces)
        if (auto* sprite = item.need<ToolkitSprite>(name)) sprite->setColor({paint.r, paint.g, paint.b, sprite->color.a});
    return paint;
}

float potX(const dg& item, int k) {
    GameObject* pot = item.find(paintpots::name(k));
    return pot ? pot->transform().position().x : 0;
}
}  // namespace

void DropRules::test(dg& item) {
    switch (item.engine().activeBuildIndex()) {
        case 2:
            cement(item);
            break;
        case 3:
            painting(item);
            break;
        case 4:
            crane(item);
            break;
        case 5:
            finale(item);
            break;
        default:
            break;
    }
}

bool DropRules::paintStep(dg& item, const char* surface) {
    item.flag2 = 1;
    auto* sprite = item.need<ToolkitSprite>(surface);
    if (!sprite) return false;
    Color c = sprite->color;  // the paint's colour, from the pot the brush was dipped in
    if (c.a <= 1) {
        c.a += 0.01f;
        sprite->setColor(c);
        return false;
    }
    return true;
}

void DropRules::cement(dg& item) {
    const std::string& name = item.gameObject().name();
    if (int n = numberedName(name, "b", 1, 6)) {
        if (near(item, numbered("b", n), numbered("brick", n))) {
            setAlpha(item, numbered("b", n), 0);
            setAlpha(item, numbered("brick", n), 1);
            disarm(item);
            callScene(item, "Scene3", "spoonmovein");
        }
    }
    if (name != "sandspoon") return;
    if (inside(item.transform().position(), -1.84f, 0.56f, -2.33f, -1.31f) && odd(counter("s3.counter"))) {
        setAlpha(item, "Arrow3", 0);
        strip(item);
        settle(item, {-0.1729472f, -1.564636f, 0});
        callScene(item, "Scene3", "moveitem");
    }
    if (!odd(counter("s3.counter")) && inside(item.transform().position(), -1.19f, 2.19f, -0.56f, 0.54f) &&
        counter("s3.slicesounter") <= 2) {
        setAlpha(item, "Arrow2", 0);
        strip(item);
        item.transform().setLocalScale({1, 1, 0});
        float& fixpos = SceneCounters::real("s3.fixpos");
        fixpos += 0.23f;
        item.transform().setLocalPosition({1.227976f, fixpos, 0});
        callScene(item, "Scene3", "moveitem2");
    }
    if (!odd(counter("s3.counter")) && inside(item.transform().position(), -1.27f, 2.21f, -1.46f, -0.4f) &&
        counter("s3.slicesounter") > 2) {
        setAlpha(item, "Arrow1", 0);
        strip(item);
        item.transform().setLocalScale({1, 1, 0});
        float& fixpos1 = SceneCounters::real("s3.fixpos1");
        fixpos1 += 0.15f;
        item.transform().setLocalPosition({1.227976f, fixpos1, 0});
        callScene(item, "Scene3", "moveitem2");
    }
}

void DropRules::painting(dg& item) {
    if (item.gameObject().name() != "paint") return;
    if (inside(item.transform().position(), -1.9f, 2.54f, -1.9f, 1.76f) && item.flag2 == 0 &&
        !odd(counter("s4.PaintCounter"))) {
        if (paintStep(item, "house")) {
            setAlpha(item, "Arrow2", 0);
            disarm(item);
            callScene(item, "Scene4", "brushout");
        }
    }
    // The pots: each as wide as their spacing; the brush dips from above, so
    // one carried past a pot low down (as from where it rests) is not in it.
    if (!odd(counter("s4.PaintCounter"))) return;
    if (int k = paintpots::reached(item, item.transform().position(), 0.5f, 0, 0.74f)) {
        setAlpha(item, "Arrow1", 0);
        HouseInHand::house.front = dip(item, k, {"house"});
        strip(item);
        settle(item, {potX(item, k) - 0.043925f, -1.53f, 0});
        callScene(item, "Scene4", "moveitem");
    }
}

void DropRules::crane(dg& item) {
    const std::string& name = item.gameObject().name();
    if (int n = numberedName(name, "item", 1, 10)) {
        if (near(item, numbered("item", n), numbered("itemhint", n))) {
            setAlpha(item, numbered("item", n), 0);
            setAlpha(item, numbered("itemhint", n), 1);
            disarm(item);
            playParticles(item, "fixpar1");
            callScene(item, "Scene5", "btntrue");
        }
    }
    if (name == "roopp" && near(item, "roopp", "roophint")) {
        setAlpha(item, "roopp", 0);
        setAlpha(item, "roophint", 1);
        disarm(item);
        punch(item, "roophint");
        callScene(item, "Scene5", "itemsmovein");
    }
}

void DropRules::finale(dg& item) {
    const std::string& name = item.gameObject().name();
    GameManager& gm = *GameManager::Instance();
    struct Wall {
        const char* surface;
        float x0, x1, y0, y1;
        bool& done;
        const char* marker;
    };
    if (name == "paint") {
        for (const Wall& w : {Wall{"wall1", -4.84f, -2.69f, -2.93f, 1.91f, gm.a1, "dr2"},
                              Wall{"wall2", 3.26f, 4.72f, -2.7f, 3.17f, gm.a2, "dr3"}}) {
            if (!inside(item.transform().position(), w.x0, w.x1, w.y0, w.y1) || item.flag2 != 0 ||
                odd(counter("s6.PaintCounter")) || w.done)
                continue;
            if (paintStep(item, w.surface)) {
                w.done = true;
                setAlpha(item, w.marker, 0);
                if (GameObject* marker = item.need(w.marker)) {
                    tween::stop(marker);
                    marker->transform().setLocalPosition({100, 100, 0});
                }
                disarm(item);
                callScene(item, "Scene6", "paintmove");
            }
        }
        int k = odd(counter("s6.PaintCounter"))
                    ? paintpots::reached(item, item.transform().position(), 0.525f, 0, 0.89f)
                    : 0;
        if (k) {
            setAlpha(item, "dr1", 0);
            HouseInHand::house.walls = dip(item, k, {"wall1", "wall2"});
            strip(item);
            settle(item, {potX(item, k) + 0.114287f, -1.166152f, -1});
            callScene(item, "Scene6", "moveitem");
        }
    }
    if (int n = numberedName(name, "item", 1, 10)) {
        GameObject* hint = item.need(numbered("hint", n));
        if (hint && near(item.transform().position(), hint->transform().position())) {
            setAlpha(item, numbered("item", n), 0);
            setAlpha(item, numbered("hint", n), 1);
            if (GameObject* placed = item.need(numbered("item", n))) removeDgAndBox(item.engine(), *placed);
            punch(item, numbered("hint", n));
            item.log().info("Chummi Number " + std::to_string(n));
            callScene(item, "Scene6", "butonsout");
        }
    }
}

}  // namespace hh
