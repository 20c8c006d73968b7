#include "touch/dg.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/choreography.h"
#include "platform/input/touch_area.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"

namespace hh {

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
    auto w = pointerWorld();
    if (w) offset = transform().position() - *w;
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
    auto w = pointerWorld();
    if (!w) return;
    transform().setPosition({w->x + offset.x, w->y + offset.y, -1});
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

// Every item clicks when pressed; each scene declares the names its own steps
// and rules look up (HH_MORE_LOOKUPS(dg, ...) in its source file).
HH_LOOKUPS(dg, sound("btndownsound"))
HH_MESSAGES(dg)
HH_FIELDS(dg, myPos, Sortorder, sort_order, Pos, scale)

}  // namespace hh
