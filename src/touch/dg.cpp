#include "touch/dg.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/choreography.h"
#include "platform/input/touch_area.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "touch/easy_touch.h"

namespace hh {

namespace {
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
// How far over the higher end a glide to a chosen pot or wall is carried.
constexpr float kCarryHeight = 2;
}  // namespace

int numberedName(std::string_view name, std::string_view prefix, int lo, int hi) {
    // The size test also rejects a name equal to the prefix, so digits is never empty when
    // digits[0] is read below.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return 0;
    std::string_view digits = name.substr(prefix.size());
    // Nine digits give at most 999999999, which fits an int, so the loop cannot overflow. Refusing
    // a first 0 rules out both "item0" and "item07".
    if (digits.size() > 9 || digits[0] == '0') return 0;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    // 0 doubles as "no match", so lo has to be at least 1. With prefix "b", "b3" gives 3 while
    // "brick3" stops at the r and gives 0; "item10" with a range of 1 to 9 also gives 0.
    return n >= lo && n <= hi ? n : 0;
}

void dg::awake() {
    // A box that is already on the object is kept with its own size, without the minimum applied
    // below.
    if (gameObject().getComponent<BoxCollider>()) return;
    // The pointer reaches the item through this box, so it covers the drawn sprite.
    Vec2 size{1, 1};
    if (auto* ts = gameObject().getComponent<ToolkitSprite>()) {
        if (const SpriteDef* d = ts->def()) size = d->size;
    } else if (auto* sr = gameObject().getComponent<SpriteRenderer>()) {
        const SpriteDef* d = sr->def();
        // Only a simple sprite takes its size from its definition; in the other draw modes the
        // renderer's own size is what appears on screen.
        size = sr->mode() == DrawMode::simple && d ? d->size : sr->size;
    }
    // Large enough for a child's finger at every screen shape, even while its
    // attention effect squeezes it.
    if (Camera* cam = engine().mainCamera()) {
        // Dividing by the smallest pulse scale enlarges the box in advance. If the least side were
        // 1 and the pulse shrank to 0.8, the side would become 1.25, which is 1 again at the
        // tightest squeeze.
        float side = minimumTouchSide(*cam) / kPulseLeast;
        Vec3 s = transform().lossyScale();
        auto atLeast = [side](float local, float scaleAxis) {
            // The box size is local, so the wanted world side is divided by the scale: a side of 1
            // at scale 0.5 needs 2 local units. A scale close to zero counts as 1 to avoid a huge
            // or infinite box, and a mirrored axis counts by its size.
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
    // The brush is the one item drawn by a plain sprite renderer, so its order comes from there.
    if (gameObject().name() == "paint") {
        if (auto* sr = needOn<SpriteRenderer>(&gameObject())) sort_order = sr->sortingOrder;
    } else if (auto* ts = needOn<ToolkitSprite>(&gameObject())) {
        Sortorder = ts->sortingOrder;
    }
}

const SceneEntry* dg::scene() const { return sceneEntry(engine().activeSceneName()); }

std::optional<Vec3> dg::pointerWorld() const {
    Camera* cam = engine().mainCamera();
    if (!cam) {
        log().error("dg: no main camera");
        return std::nullopt;
    }
    Vec2 m = engine().input().mousePosition();
    return cam->screenToWorld({m.x, m.y, screenPoint.z}, engine().screenSize());
}

void dg::onMouseDown() {
    if (glide_) return;  // on its way: the finger has nothing to take
    auto w = pointerWorld();
    // The brush's touch box is wider than its picture and reaches over the
    // pots beside it: with Easy touch a tap on a pot there is the pot's, or
    // the child could never dip in it. This frame's tap goes on as a tap elsewhere.
    pressOnPick_ = w && easyTouch(engine()) && onPickOnly(gameObject(), {w->x, w->y});
    if (pressOnPick_) return;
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
    const SceneEntry* s = scene();
    if (s && s->press)
        s->press(*this);
    else
        showHints();
    down_.raise();
}

std::vector<dg::Hint> dg::hints() const {
    const SceneEntry* s = scene();
    return s && s->hints ? s->hints(*this) : std::vector<Hint>{};
}

void dg::showHints() {
    for (const Hint& h : hints()) setAlpha(*this, h.name, h.alpha);
}

void dg::hideHints() {
    for (const Hint& h : hints()) setAlpha(*this, h.name, 0);
}

void dg::testDropRules() {
    if (const SceneEntry* s = scene(); s && s->drop) s->drop(*this);
}

void dg::onMouseDrag() {
    if (glide_ || pressOnPick_) return;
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
    testDropRules();
    move_.raise();
}

void dg::onMouseUp() {
    if (glide_ || pressOnPick_) return;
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
    const SceneEntry* s = scene();
    if (s && s->release)
        s->release(*this);
    else
        hideHints();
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
    // To a pot or a wall the finger chose it goes up, over and down, as a
    // careful hand carries it: straight across it would dip in the pots on its way.
    std::optional<float> over;
    if (goal->chosen) {
        over = std::max(from.y, goal->to.y) + kCarryHeight;
        distance = (*over - from.y) + std::fabs(goal->to.x - from.x) + (*over - goal->to.y);
    }
    glide_ = Glide{from, goal->to, goal->paint, std::clamp(distance / kGlideSpeed, 0.35f, 0.9f), over};
    glideStep();
}

void dg::glideStep() {
    Glide& g = *glide_;
    float dt = engine().time().deltaTime;
    if (g.t < g.duration) {
        g.t = std::min(g.duration, g.t + dt);
        float k = g.t / g.duration;
        k = k * (2 - k);  // easing out: it settles gently where it goes
        if (!g.over) {
            dragAt({g.from.x + (g.to.x - g.from.x) * k, g.from.y + (g.to.y - g.from.y) * k});
            return;
        }
        float up = *g.over - g.from.y, across = std::fabs(g.to.x - g.from.x), down = *g.over - g.to.y;
        float d = k * (up + across + down);
        if (d <= up)
            dragAt({g.from.x, g.from.y + d});
        else if (d <= up + across)
            dragAt({g.from.x + (g.to.x - g.from.x) * ((d - up) / std::max(across, 1e-6f)), *g.over});
        else
            dragAt({g.to.x, *g.over - (d - up - across)});
        return;
    }
    g.t += dt;
    if (g.paint) {
        // Small circles over the surface, quicker than a finger (a painting
        // step takes two drag frames): about two seconds for a whole surface.
        for (g.owed += dt * kPaintRate; g.owed >= 1 && !gone(); g.owed -= 1) {
            g.angle += 0.9f;
            dragAt({g.to.x + std::cos(g.angle) * 0.3f, g.to.y + std::sin(g.angle * 0.7f) * 0.3f});
            g.painted = g.painted || flag2 != 0;
        }
        // Nothing to paint there (a pot on the painting leg, the house before the dip): back it goes.
        float limit = g.painted ? kPaintLimit : kDwell;
        if (!gone() && g.t > g.duration + limit) putBack();
        return;
    }
    // A contact (the hammer on its nail) comes with the next physics step: it waits there a moment.
    dragAt(g.to);
    if (!gone() && g.t > g.duration + kDwell) putBack();
}


// Every item clicks when pressed; each scene declares the names its own steps
// and rules look up (HH_MORE_LOOKUPS(dg, ...) in its source file).
HH_LOOKUPS(dg, sound("btndownsound"))
HH_MESSAGES(dg)
HH_FIELDS(dg, myPos, Sortorder, sort_order, Pos, scale)

}  // namespace hh
