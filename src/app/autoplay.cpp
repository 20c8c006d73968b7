#include "app/autoplay.h"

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

Autoplay::Autoplay(Engine& engine, InputDriver& driver, Settings settings)
    : engine_(engine), driver_(driver), settings_(std::move(settings)) {}

Autoplay::~Autoplay() = default;

Autoplay::Status Autoplay::step() {
    if (!failure_.empty()) return Status::failed;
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
    if (driver_.inputPending()) return Status::playing;  // let queued input land first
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
    Vec2 screen;
    if (!driver_.toScreen(o->transform().position(), screen)) return nullptr;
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
    Vec3 p{};
    driver_.positionOf(name, p);
    return p;
}

std::function<bool()> Autoplay::seconds(float s) {
    double end = engine_.time().realtime + s;
    return [this, end] { return engine_.time().realtime >= end; };
}

bool Autoplay::tap(std::string_view name) {
    GameObject* o = engine_.find(name);
    if (!o) return false;
    Vec3 p = o->transform().position();
    return driver_.tap({p.x, p.y});
}

// ---- plans -------------------------------------------------------------------------

Autoplay::Plan Autoplay::planFor(const std::string& scene) {
    if (scene == "Scene1") return menu();
    if (scene == "Minigame") return minigame();
    return waitForFinish();
}

Autoplay::Plan Autoplay::menu() {
    co_await seconds(0.5f);
    if (ready("accept")) {
        tap("accept");
        co_await seconds(0.5f);
    }
    co_await until([this] { return ready("ok") || ready("Play"); });
    if (ready("ok")) tap("ok");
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
