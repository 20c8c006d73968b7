// Autoplay's child who only taps (--tap-only): Easy touch is on, every input
// is a tap, 0.3 to 3 s after the last one, and one tap in four lands beside
// what it aims at. It reads the scene as the dragging plans do.
#include <cmath>
#include <numbers>

#include "app/autoplay.h"
#include "app/autoplay_waits.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "touch/dg.h"
#include "touch/press_button.h"

namespace hh {

namespace {
Vec2 xy(Vec3 v) { return {v.x, v.y}; }

// Real seconds the child watches what a steering tap set going before it taps again.
constexpr double kSteerPatience = 3.5;

// Half the size of what a tap on the object hits: its box, else its sprite.
Vec2 halfSize(const GameObject& o) {
    Vec3 s = o.transform().lossyScale();
    Vec2 size{1, 1};
    if (auto* box = o.getComponent<BoxCollider>()) {
        size = {box->size.x, box->size.y};
    } else if (auto* ts = o.getComponent<ToolkitSprite>()) {
        if (const SpriteDef* d = ts->def()) size = d->size;
    }
    return {size.x * std::fabs(s.x) / 2, size.y * std::fabs(s.y) / 2};
}

const dg* dragged(const GameObject* o) { return o ? o->getComponent<dg>() : nullptr; }
}  // namespace

float Autoplay::tapPause() { return static_cast<float>(0.3 + 2.7 * uniform()); }

Vec2 Autoplay::aim(Vec2 at, Vec2 half) {
    if (uniform() >= settings_.tapMisses) return at;
    // Just outside it, on any side.
    double a = 2 * std::numbers::pi * uniform();
    float margin = 0.35f;
    return {at.x + static_cast<float>(std::cos(a)) * (half.x + margin),
            at.y + static_cast<float>(std::sin(a)) * (half.y + margin)};
}

Vec2 Autoplay::aim(std::string_view name) {
    GameObject* o = engine_.find(name);
    if (!o) return {};
    return aim(xy(o->transform().position()), halfSize(*o));
}

void Autoplay::tapAt(Vec2 world) {
    frames_.push_back({{PointerPhase::began, world}});
    frames_.push_back({{PointerPhase::ended, world}});
}

Autoplay::Plan Autoplay::tapTruck() {
    for (;;) {
        HH_WAIT([this] { return ready("next") || ready("arr1"); });
        if (ready("next")) break;
        // One tap sets the loader going; it stops at the load by itself.
        HH_WAIT_SECONDS(tapPause());
        if (ready("arr1")) tapAt(aim("arr1"));
    }
    // Until a tap lands on the arrow: the next scene ends the plan.
    for (;;) {
        HH_WAIT_SECONDS(tapPause());
        tapAt(aim("next"));
        HH_WAIT_SECONDS(0.5f);
    }
}

Autoplay::Plan Autoplay::tapConstruction() {
    // The scene's switch (the lights), tapped whenever it is ready.
    auto switchReady = [this] { return entry_ && entry_->tapWhenReady && ready(entry_->tapWhenReady); };
    for (;;) {
        HH_WAIT([this, switchReady] {
            return ready("next") || armedItem() != nullptr || switchReady() || ready("home") ||
                   [this] { std::string a; int n; return steer(a, n); }();
        });
        if (ready("next") && !armedItem()) break;
        if (switchReady()) {
            HH_WAIT_SECONDS(tapPause());
            if (switchReady()) tapAt(aim(entry_->tapWhenReady));
            HH_WAIT_SECONDS(0.5f);
            continue;
        }
        if (ready("home") && !armedItem()) {
            if (settings_.rounds <= 0 || round_ + 1 < settings_.rounds) {
                HH_WAIT_SECONDS(tapPause());
                tap(round_ % 2 == 0 ? "home" : "retry");
                ++round_;
                co_return;
            }
            HH_WAIT([this] { return ready("next"); });
            break;
        }
        std::string arrow;
        int hooked = 0;
        if (steer(arrow, hooked)) {
            // A tap sets it going; it stops where it should by itself. The
            // child waits for that, and taps again when nothing comes of it.
            HH_WAIT_SECONDS(tapPause());
            if (!steer(arrow, hooked)) continue;
            tapAt(aim(arrow));
            HH_NEXT_FRAME;
            HH_NEXT_FRAME;
            // Beside it: nothing took the tap, and the child sees nothing move.
            if (GameObject* b = engine_.find(arrow); !b || !b->getComponent<PressButton>() ||
                                                     !b->getComponent<PressButton>()->buttonDown)
                continue;
            double until = engine_.time().realtime + kSteerPatience;
            HH_WAIT([this, arrow, hooked, until] {
                std::string a;
                int n = 0;
                return !steer(a, n) || a != arrow || n != hooked || engine_.time().realtime > until;
            });
            continue;
        }
        GameObject* item = armedItem();
        if (!item) continue;
        std::string name = item->name();
        if (const dg* d = dragged(item); d && d->gliding()) {
            HH_WAIT([this, name] { const dg* g = dragged(engine_.find(name)); return !g || !g->gliding(); });
            continue;
        }
        HH_WAIT_SECONDS(tapPause());
        const dg* d = dragged(engine_.find(name));
        if (!d) continue;
        if (!d->lifted()) {
            tapAt(aim(name));  // lifts it, or lands beside it
            HH_WAIT_SECONDS(0.1f);
            continue;
        }
        // Lifted: a tap where it goes (the hint the lift shows says where).
        Vec2 to;
        bool scribble = false;
        if (!targetFor(engine_.find(name), to, scribble)) {
            tapAt(aim(name));  // no place for it: back it goes
            continue;
        }
        tapAt(aim(to, {0.3f, 0.3f}));
        HH_WAIT_SECONDS(0.1f);
    }
    for (;;) {
        HH_WAIT_SECONDS(tapPause());
        tapAt(aim("next"));
        HH_WAIT_SECONDS(0.5f);
    }
}

}  // namespace hh
