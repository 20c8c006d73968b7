#include "touch/stuck_hint.h"

#include <algorithm>
#include <cstring>

#include "ads/ad_break.h"
#include "flow/choreography.h"
#include "flow/scene_finish.h"
#include "platform/ads/ads_sdk.h"
#include "platform/audio/audio.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "touch/dg.h"
#include "touch/press_button.h"

namespace hh {

namespace {
constexpr float kBounceIn = 0.6f, kHold = 0.9f, kFadeOut = 0.3f;

// The walk below runs every frame over every pressable component; a failed
// dynamic_cast compares type names down the hierarchy, a fifth of a waiting
// scene's frame. Both classes are final, so their own name decides.
template <class T> bool isA(const Component& c) { return std::strcmp(c.typeName(), T::kTypeName) == 0; }
}  // namespace

const std::vector<GameObject*>& StuckHint::onOffer(bool& drag) {
    items_.clear();
    buttons_.clear();
    // One pass over the components: this runs every frame.
    for (GameObject* o : engine().objects()) {
        // What a child presses has a box collider (dg brings one); the rest
        // of the scene is not looked into.
        if (!(o->componentRoles() & kRoleTriggers)) continue;
        if (o->pendingDestroy() || !o->activeInHierarchy() || o->isTemplate()) continue;
        for (const auto& c : o->components()) {
            if (!c->enabled() || c->pendingRemoval()) continue;
            if (isA<dg>(*c)) {
                items_.push_back(o);
            } else if (isA<PressButton>(*c) && o->name() != "next") {
                // (the finish arrow is the scene's own way on, not a task)
                buttons_.push_back(o);
            }
        }
    }
    drag = !items_.empty();
    return drag ? items_ : buttons_;
}

bool StuckHint::held() const {
    const Input& in = engine().input();
    if (in.mouseButton() || in.mouseButtonDown()) return true;
    for (const Touch& t : in.touches())
        if (t.phase != TouchPhase::ended && t.phase != TouchPhase::cancelled) return true;
    return false;
}

// An ad on screen, the ad break's bar, or the scene's finish: no task waits.
bool StuckHint::sceneBusy() const {
    if (engine().ads().screen().fullScreen != AdsScreen::FullScreen::none) return true;
    GameObject* scene = find(engine().activeSceneName());
    if (!scene) return false;
    for (const auto& c : scene->components()) {
        if (auto* f = dynamic_cast<SceneFinish*>(c.get()); f && f->finishing()) return true;
        if (auto* a = dynamic_cast<AdBreak*>(c.get()); a && a->isOk) return true;
    }
    return false;
}

void StuckHint::update() {
    float dt = time().unscaledDeltaTime;
    animate(dt);
    bool drag = false;
    bool held = this->held(), busy = held || sceneBusy();
    static const std::vector<GameObject*> none;
    const std::vector<GameObject*>& items = busy ? none : onOffer(drag);
    now_.clear();
    for (GameObject* o : items) now_.emplace_back(o);
    busy = busy || items.empty();
    if (busy || now_ != offered_) {
        // A new task, or a touch: the child is not stuck; count afresh.
        std::swap(offered_, now_);
        idle_ = 0;
        due_ = firstDelay;
        if (held) clearFlashes();
        return;
    }
    idle_ += dt;
    if (idle_ + dt / 2 < due_) return;  // on the frame nearest the moment
    due_ += repeatDelay;
    fire(items, drag);
}

void StuckHint::fire(const std::vector<GameObject*>& items, bool drag) {
    std::string line = "hint";
    for (GameObject* o : items) {
        line += " " + o->name();
        if (auto* d = o->getComponent<dg>()) {
            for (const dg::Hint& h : d->hints())
                if (GameObject* hint = find(h.name)) flash(*hint, h.alpha);
        } else {
            flash(*o, 1);
        }
    }
    log().info(line);
    if (Transform* cue = transform().find(drag ? dragCue : pressCue))
        if (auto* a = cue->gameObject().getComponent<AudioSource>()) a->play();
}

void StuckHint::flash(GameObject& hint, float alpha) {
    auto* ts = hint.getComponent<ToolkitSprite>();
    if (!ts || !ts->def()) return;
    GameObject* copy = engine().createObject("hintbounce");
    Vec3 p = hint.transform().position();
    copy->transform().setPosition({p.x, p.y, p.z - 0.01f});
    copy->transform().setLocalEulerAngles({0, 0, hint.transform().worldRotationZ()});
    copy->transform().setLocalScale({0, 0, 1});
    std::unique_ptr<Component> sprite = ts->clone();
    auto* s = static_cast<ToolkitSprite*>(sprite.get());
    s->color = {1, 1, 1, alpha};
    copy->addComponent(std::move(sprite));
    Vec3 sc = hint.transform().lossyScale();
    flashes_.push_back({ObjectRef(copy), 0, alpha, {sc.x, sc.y, 1}});
}

void StuckHint::animate(float dt) {
    for (Flash& f : flashes_) {
        GameObject* o = f.copy.get();
        if (!o) continue;
        f.age += dt;
        float k = f.age < kBounceIn ? ease(Ease::easeOutBounce, f.age / kBounceIn) : 1;
        o->transform().setLocalScale({f.scale.x * k, f.scale.y * k, 1});
        float fade = std::clamp((kBounceIn + kHold + kFadeOut - f.age) / kFadeOut, 0.f, 1.f);
        if (auto* s = o->getComponent<ToolkitSprite>()) s->color.a = f.alpha * fade;
        if (fade <= 0) engine().destroy(o);
    }
    flashes_.erase(std::remove_if(flashes_.begin(), flashes_.end(), [](const Flash& f) { return !f.copy.get(); }),
                   flashes_.end());
}

void StuckHint::clearFlashes() {
    for (Flash& f : flashes_)
        if (GameObject* o = f.copy.get()) engine().destroy(o);
    flashes_.clear();
}

// Each scene declares its scene object (for its ad break and finish) and the
// hints of its draggable items (HH_MORE_LOOKUPS(StuckHint, ...) in its source
// file); a button bounces itself.
HH_LOOKUPS(StuckHint)
HH_MESSAGES(StuckHint)
HH_FIELDS(StuckHint, firstDelay, repeatDelay, dragCue, pressCue)

}  // namespace hh
