#include "touch/dg.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/choreography.h"
#include "platform/input/touch_area.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "touch/collision_script.h"
#include "touch/drop_rules.h"
#include "touch/easy_touch.h"
#include "touch/scene_counters.h"

namespace hh {

namespace {
bool odd(int32_t v) { return v % 2 != 0; }
std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }
int32_t counter(std::string_view name) { return SceneCounters::integer(name); }

// Easy touch: a press that ends within this time and this distance (world
// units) is a tap; a glide's speed (units a second); a painting's drag frames
// a second (two make a step of the 102 that paint a surface); how long a
// painting or a glide's end may wait for its rule before the item goes back.
constexpr double kTapSeconds = 0.5;
constexpr float kTapTravel = 0.3f;
constexpr float kGlideSpeed = 9;
constexpr float kPaintRate = 102;
constexpr float kPaintLimit = 4;
constexpr float kDwell = 0.25f;
}  // namespace

int numberedName(std::string_view name, std::string_view prefix, int lo, int hi) {
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return 0;
    std::string_view digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits[0] == '0') return 0;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= lo && n <= hi ? n : 0;
}

void dg::awake() {
    if (gameObject().getComponent<BoxCollider>()) return;
    // The pointer reaches the item through this box, so it covers the drawn sprite.
    Vec2 size{1, 1};
    if (auto* ts = gameObject().getComponent<ToolkitSprite>()) {
        if (const SpriteDef* d = ts->def()) size = d->size;
    } else if (auto* sr = gameObject().getComponent<SpriteRenderer>()) {
        const SpriteDef* d = sr->def();
        size = sr->mode() == DrawMode::simple && d ? d->size : sr->size;
    }
    // Large enough for a child's finger at every screen shape, even while its
    // attention effect squeezes it.
    if (Camera* cam = engine().mainCamera()) {
        float side = minimumTouchSide(*cam) / kPulseLeast;
        Vec3 s = transform().lossyScale();
        auto atLeast = [side](float local, float scaleAxis) {
            float sc = std::fabs(scaleAxis) > 1e-6f ? std::fabs(scaleAxis) : 1.f;
            return std::max(local, side / sc);
        };
        size = {atLeast(size.x, s.x), atLeast(size.y, s.y)};
    }
    auto* box = gameObject().addComponent<BoxCollider>();
    box->size = {size.x, size.y, 1};
}

void dg::start() {
    scale = transform().localScale();
    myPos = transform().localPosition();
    if (gameObject().name() == "paint") {
        if (auto* sr = needOn<SpriteRenderer>(&gameObject())) sort_order = sr->sortingOrder;
    } else if (auto* ts = needOn<ToolkitSprite>(&gameObject())) {
        Sortorder = ts->sortingOrder;
    }
}

const char* dg::trowelArrow() {
    if (odd(counter("s3.counter"))) return "Arrow3";
    return counter("s3.slicesounter") < 3 ? "Arrow2" : "Arrow1";
}

std::optional<Vec3> dg::pointerWorld() const {
    Camera* cam = engine().mainCamera();
    if (!cam) {
        log().error("dg: no main camera");
        return std::nullopt;
    }
    Vec2 m = engine().input().mousePosition();
    return cam->screenToWorld({m.x, m.y, screenPoint.z}, engine().screenSize());
}

namespace {
void setOrder(const Script& s, GameObject* obj, int order) {
    if (auto* ts = s.needOn<ToolkitSprite>(obj)) ts->sortingOrder = order;
}
void setOrder(const Script& s, std::string_view name, int order) {
    if (auto* ts = s.need<ToolkitSprite>(name)) ts->sortingOrder = order;
}
// The brush draws with a plain renderer, and the paint on it with its first child's.
void brushOrders(const Script& s, GameObject& brush) {
    if (auto* sr = s.needOn<SpriteRenderer>(&brush)) sr->sortingOrder = 50;
    if (brush.transform().childCount() == 0) {
        s.log().error("dg: object \"" + brush.name() + "\" has no child");
        return;
    }
    if (auto* sr = s.needOn<SpriteRenderer>(&brush.transform().child(0)->gameObject())) sr->sortingOrder = 51;
}
}  // namespace

void dg::onMouseDown() {
    if (glide_) return;  // on its way: the finger has nothing to take
    auto w = pointerWorld();
    if (w) offset = transform().position() - *w;
    pressFrame_ = engine().time().frameCount;
    pressTime_ = engine().time().realtime;
    if (w) pressAt_ = {w->x, w->y};
    // Already lifted by a tap: it is held as it is; this press puts it back or drags it.
    pressLifted_ = lifted_;
    if (lifted_) return;
    lift();
}

void dg::lift() {
    tween::pause(&gameObject());
    playSound(*this, "btndownsound");
    pressSteps(engine().activeBuildIndex());
    down_.raise();
}

std::vector<dg::Hint> dg::hints() const {
    const std::string& name = gameObject().name();
    switch (engine().activeBuildIndex()) {
        case 2:
            if (int n = numberedName(name, "b", 1, 6)) return {{numbered("brick", n), 0.5f}};
            if (name == "sandspoon") return {{trowelArrow(), 1}};
            break;
        case 3:
            if (name == "paint") return {{odd(counter("s4.PaintCounter")) ? "Arrow1" : "Arrow2", 1}};
            break;
        case 4:
            if (int n = numberedName(name, "item", 1, 10)) return {{numbered("itemhint", n), 0.5f}};
            if (name == "roopp") return {{"roophint", 0.7f}};
            if (name == "hammer" && CollisionScript::ArrowCheck <= 4)
                return {{numbered("dr", CollisionScript::ArrowCheck), 1}};
            break;
        case 5:
            if (name == "paint") {
                if (odd(counter("s6.PaintCounter"))) return {{"dr1", 1}};
                return {{"dr2", 1}, {"dr3", 1}};
            }
            if (int n = numberedName(name, "item", 1, 9)) return {{numbered("hint", n), 0.5f}};
            break;
        default:
            break;
    }
    return {};
}

void dg::pressSteps(int buildIndex) {
    GameObject* self = &gameObject();
    const std::string& name = self->name();
    if (buildIndex == 2 || buildIndex == 4) setOrder(*this, self, 50);
    if (name == "paint" && (buildIndex == 3 || buildIndex == 5)) brushOrders(*this, *self);
    for (const Hint& h : hints()) setAlpha(*this, h.name, h.alpha);
    if (buildIndex == 2 && name == "sandspoon") {
        setOrder(*this, "sandspoon", 50);
        setOrder(*this, "maincement", 51);
    }
    if (int n = buildIndex == 5 ? numberedName(name, "item", 1, 9) : 0) {
        setOrder(*this, self, 35);
        if (Transform* p = transform().parent()) tween::pause(&p->gameObject());
        transform().setLocalScale(n == 9 ? Vec3{1, 1, 0} : Vec3{0.5f, 0.5f, 0});
    }
}

void dg::onMouseDrag() {
    if (glide_) return;
    auto w = pointerWorld();
    if (!w) return;
    dragAt({w->x + offset.x, w->y + offset.y});
}

void dg::dragAt(Vec2 at) {
    transform().setPosition({at.x, at.y, -1});
    Vec3 now = transform().position();
    if (flag1 == 0) {
        Pos = now;
        flag1 = 1;
    }
    if ((Pos - now).sqrMagnitude() >= 1e-10f) {
        flag1 = 0;
        flag2 = 0;
    }
    DropRules::test(*this);
    move_.raise();
}

void dg::onMouseUp() {
    if (glide_) return;
    if (!pressLifted_ && easyTouch(engine())) {
        // A tap (short, and not a drag) lifts the item: it stays held where it stands.
        auto w = pointerWorld();
        bool still = w && std::hypot(w->x - pressAt_.x, w->y - pressAt_.y) < kTapTravel;
        if (still && engine().time().realtime - pressTime_ < kTapSeconds) {
            engine().input().setCursorVisible(true);
            transform().setLocalPosition(myPos);
            lifted_ = true;
            return;
        }
    }
    putBack();
}

void dg::putBack() {
    lifted_ = false;
    glide_.reset();
    engine().input().setCursorVisible(true);
    tween::resume(&gameObject());
    transform().setLocalPosition(myPos);
    releaseSteps(engine().activeBuildIndex());
    up_.raise();
}

void dg::update() {
    if (gone()) return;
    if (!easyTouch(engine())) {
        if (lifted_ || glide_) putBack();  // switched off meanwhile
        return;
    }
    if (glide_) {
        glideStep();
        return;
    }
    const Input& in = engine().input();
    if (in.mouseButtonDown() && pressFrame_ != engine().time().frameCount) tapElsewhere();
}

void dg::tapElsewhere() {
    auto w = pointerWorld();
    Camera* cam = engine().mainCamera();
    if (!w || !cam) return;
    // Another item or a button under the finger takes the tap; another item
    // lifted this way leaves this one to go back.
    Ray ray{{w->x, w->y, cam->transform().position().z}, {0, 0, 1}};
    if (auto hit = physics::pick(engine(), ray)) {
        GameObject& other = hit->collider->gameObject();
        Component* button = other.getComponent("PressButton");
        if (&other != &gameObject() && (other.getComponent<dg>() || (button && button->enabled()))) {
            if (lifted_ && other.getComponent<dg>()) putBack();
            return;
        }
    }
    auto goal = easyGoal(gameObject(), {w->x, w->y});
    if (!goal || (!lifted_ && !goal->chosen)) return;
    if (!lifted_) lift();  // the brush sent straight to a pot or a wall
    lifted_ = false;
    Vec3 p = transform().position();
    Vec2 from{p.x, p.y};
    float distance = std::hypot(goal->to.x - from.x, goal->to.y - from.y);
    glide_ = Glide{from, goal->to, goal->paint, std::clamp(distance / kGlideSpeed, 0.35f, 0.9f)};
    glideStep();
}

void dg::glideStep() {
    Glide& g = *glide_;
    float dt = engine().time().deltaTime;
    if (g.t < g.duration) {
        g.t = std::min(g.duration, g.t + dt);
        float k = g.t / g.duration;
        k = k * (2 - k);  // easing out: it settles gently where it goes
        dragAt({g.from.x + (g.to.x - g.from.x) * k, g.from.y + (g.to.y - g.from.y) * k});
        return;
    }
    g.t += dt;
    if (g.paint) {
        // Small circles over the surface, quicker than a finger (a painting
        // step takes two drag frames): about two seconds for a whole surface.
        for (g.owed += dt * kPaintRate; g.owed >= 1 && !gone(); g.owed -= 1) {
            g.angle += 0.9f;
            dragAt({g.to.x + std::cos(g.angle) * 0.3f, g.to.y + std::sin(g.angle * 0.7f) * 0.3f});
        }
        if (!gone() && g.t > g.duration + kPaintLimit) putBack();
        return;
    }
    // A contact (the hammer on its nail) comes with the next physics step: it waits there a moment.
    dragAt(g.to);
    if (!gone() && g.t > g.duration + kDwell) putBack();
}

void dg::releaseSteps(int buildIndex) {
    GameObject* self = &gameObject();
    const std::string& name = self->name();
    switch (buildIndex) {
        case 2:
            setOrder(*this, self, Sortorder);
            if (int n = numberedName(name, "b", 1, 6)) setAlpha(*this, numbered("brick", n), 0);
            if (name == "sandspoon") {
                setOrder(*this, "sandspoon", 38);
                setOrder(*this, "maincement", 59);
                setAlpha(*this, trowelArrow(), 0);
            }
            break;
        case 3:
            brushOrders(*this, *self);
            if (name == "paint") setAlpha(*this, odd(counter("s4.PaintCounter")) ? "Arrow1" : "Arrow2", 0);
            break;
        case 4:
            setOrder(*this, self, Sortorder);
            if (int n = numberedName(name, "item", 1, 10)) setAlpha(*this, numbered("itemhint", n), 0);
            if (name == "roopp") setAlpha(*this, "roophint", 0);
            if (name == "hammer")
                for (int n = 1; n <= 4; ++n) setAlpha(*this, numbered("dr", n), 0);
            break;
        case 5:
            if (name == "paint") {
                brushOrders(*this, *self);
                if (odd(counter("s6.PaintCounter"))) {
                    setAlpha(*this, "dr1", 0);
                } else {
                    setAlpha(*this, "dr2", 0);
                    setAlpha(*this, "dr3", 0);
                }
            }
            transform().setLocalScale(scale);
            if (int n = numberedName(name, "item", 1, 9)) {
                setOrder(*this, self, Sortorder);
                setAlpha(*this, numbered("hint", n), 0);
                if (Transform* p = transform().parent()) tween::resume(&p->gameObject());
            }
            break;
        default:
            break;
    }
}

// The press and release steps and the drop rules, scene by scene; every item
// clicks when pressed.
HH_LOOKUPS(dg, sound("btndownsound"),
           // cement and bricks
           object("Scene3").in("Scene3"), sprites("b", 1, 6).in("Scene3"), sprites("brick", 1, 6).in("Scene3"),
           sprites("Arrow", 1, 3).in("Scene3").on("sandspoon"), sprite("sandspoon").in("Scene3"),
           sprite("maincement").in("Scene3").on("sandspoon"),
           // painting
           object("Scene4").in("Scene4"), sprites("Arrow", 1, 2).in("Scene4"), sprite("house").in("Scene4"),
           // crane and hammer
           object("Scene5").in("Scene5"), sprites("item", 1, 10).in("Scene5"), sprites("itemhint", 1, 10).in("Scene5"),
           sprite("roopp").in("Scene5").on("roopp"), sprite("roophint").in("Scene5"),
           sprites("dr", 1, 4).in("Scene5").on("hammer"), particles("fixpar1").in("Scene5"),
           // lights and decoration
           object("Scene6").in("Scene6"), sprites("dr", 1, 3).in("Scene6").on("paint"),
           object("paint").children(1).in({"Scene4", "Scene6"}).on("paint"), sprite("wall1").in("Scene6").on("paint"), sprite("wall2").in("Scene6").on("paint"),
           sprites("item", 1, 9).in("Scene6"), sprites("hint", 1, 9).in("Scene6"))
HH_MESSAGES(dg)
HH_FIELDS(dg, myPos, Sortorder, sort_order, Pos, scale)

}  // namespace hh
