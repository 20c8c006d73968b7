#include "app/autoplay.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "touch/press_button.h"

namespace hh {

Autoplay::Plan& Autoplay::Plan::operator=(Plan&& o) noexcept {
    if (this != &o) {
        if (h) h.destroy();
        h = o.h;
        o.h = {};
    }
    return *this;
}

Autoplay::Plan::~Plan() {
    if (h) h.destroy();
}

Autoplay::Autoplay(Engine& engine, Settings settings) : engine_(engine), settings_(std::move(settings)) {}

Autoplay::~Autoplay() = default;

Autoplay::Status Autoplay::step(std::vector<InputEvent>& out) {
    if (!failure_.empty()) return Status::failed;
    if (nextFrame_ < frames_.size()) {
        for (const Touch& t : frames_[nextFrame_]) {
            Vec2 s;
            if (toScreen(t.world, s)) out.push_back({InputEvent::Kind::pointer, 0, t.phase, s});
        }
        if (++nextFrame_ == frames_.size()) {
            frames_.clear();
            nextFrame_ = 0;
        }
        return Status::playing;  // the plan waits until its input has been given
    }
    const std::string& now = engine_.activeSceneName();
    if (now != scene_) {
        scene_ = now;
        sceneStart_ = engine_.time().time;
        if (onScene) onScene(scene_, sceneStart_);
        if (scene_ == settings_.finalScene && ++round_ >= settings_.rounds) return Status::finished;
        plan_ = planFor(scene_);
    }
    if (engine_.time().time - sceneStart_ > settings_.sceneTimeLimit) {
        failure_ = "\"" + scene_ + "\" did not finish within " + std::to_string(static_cast<int>(settings_.sceneTimeLimit)) +
                   " s";
        return Status::failed;
    }
    auto h = plan_.h;
    if (!h || h.done()) return Status::playing;
    auto& p = h.promise();
    if (p.until && !p.until()) return Status::playing;
    p.until = nullptr;
    h.resume();
    return Status::playing;
}

// ---- looking at the scene ----------------------------------------------------------

GameObject* Autoplay::visible(std::string_view name) const {
    GameObject* o = engine_.find(name);
    if (!o) return nullptr;
    if (auto* s = o->getComponent<ToolkitSprite>(); s && s->color.a <= 0.01f) return nullptr;
    if (auto* s = o->getComponent<SpriteRenderer>(); s && s->color.a <= 0.01f) return nullptr;
    Vec3 p = o->transform().position();
    Vec2 screen;
    if (!toScreen({p.x, p.y}, screen)) return nullptr;
    Vec2 size = engine_.screenSize();
    if (screen.x < 0 || screen.y < 0 || screen.x > size.x || screen.y > size.y) return nullptr;
    return o;
}

bool Autoplay::ready(std::string_view name) const {
    GameObject* o = visible(name);
    if (!o) return false;
    auto* b = o->getComponent<PressButton>();
    auto* c = o->getComponent<BoxCollider>();
    return b && b->enabled() && !b->buttonDown && (!c || c->enabled());
}

GameObject* Autoplay::withComponent(std::string_view typeName) const {
    for (GameObject* o : engine_.objects()) {
        if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
        if (Component* c = o->getComponent(typeName); c && c->enabled()) return o;
    }
    return nullptr;
}

Vec3 Autoplay::where(std::string_view name) const {
    GameObject* o = engine_.find(name);
    return o ? o->transform().position() : Vec3{};
}

bool Autoplay::toScreen(Vec2 world, Vec2& screen) const {
    Camera* cam = engine_.mainCamera();
    if (!cam) return false;
    screen = cam->worldToScreen({world.x, world.y, 0}, engine_.screenSize());
    return true;
}

std::function<bool()> Autoplay::seconds(float s) {
    double end = engine_.time().realtime + s;
    return [this, end] { return engine_.time().realtime >= end; };
}

void Autoplay::tap(std::string_view name) {
    Vec3 p = where(name);
    frames_.push_back({{PointerPhase::began, {p.x, p.y}}});
    frames_.push_back({{PointerPhase::ended, {p.x, p.y}}});
}

void Autoplay::hold(std::string_view name) {
    Vec3 p = where(name);
    lastWorld_ = {p.x, p.y};
    frames_.push_back({{PointerPhase::began, lastWorld_}});
}

void Autoplay::release() { frames_.push_back({{PointerPhase::ended, lastWorld_}}); }

void Autoplay::dragTo(std::string_view name, Vec2 to, float seconds) {
    Vec3 p = where(name);
    Vec2 from{p.x, p.y};
    frames_.push_back({{PointerPhase::began, from}});
    int n = std::max(2, static_cast<int>(seconds * 60));
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        frames_.push_back({{PointerPhase::moved, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}}});
    }
    frames_.push_back({{PointerPhase::moved, to}});
    frames_.push_back({{PointerPhase::ended, to}});
}

// ---- plans -------------------------------------------------------------------------

Autoplay::Plan Autoplay::planFor(const std::string& scene) {
    if (scene == "Scene1") return menu();
    if (scene == "Minigame") return minigame();
    return waitForFinish();
}

Autoplay::Plan Autoplay::menu() {
    co_await seconds(0.5f);
    if (ready("acceptbtn")) {  // first run: consent to personalised ads
        tap("acceptbtn");
        co_await seconds(0.5f);
    }
    co_await until([this] { return ready("okbtn"); });  // the privacy notice
    tap("okbtn");
    co_await until([this] { return ready("Play"); });
    co_await seconds(0.5f);
    tap("Play");
}

Autoplay::Plan Autoplay::minigame() { co_await until([] { return false; }); }

// Plays nothing itself: taps "next" once the scene's finish shows it.
Autoplay::Plan Autoplay::waitForFinish() {
    co_await until([this] { return ready("next"); });
    co_await seconds(1.2f);
    tap("next");
}

}  // namespace hh
