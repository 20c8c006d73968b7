#include "app/driver.h"

#include <algorithm>
#include <cmath>

#include "app/stop_signals.h"
#include "platform/overlay/overlay_items.h"
#include "platform/render/sprites.h"

namespace hh {

long long InputDriver::framesFor(double seconds) const {
    if (!(seconds > 0)) return 0;
    // A small tolerance so that 0.5 s at 1/60 is 30 frames, not 31.
    double n = std::ceil(seconds / static_cast<double>(dt_) - 1e-4);
    constexpr double kMost = 9.0e18;  // below LLONG_MAX, so the cast is defined
    return n >= kMost ? static_cast<long long>(kMost) : std::max(1LL, static_cast<long long>(n));
}

void InputDriver::frame() {
    if (stopSignal()) return;  // the run is being ended; nothing more plays
    if (stopOnQuit_ && engine_.app().quitRequested()) return;
    std::vector<InputEvent> events;
    events.swap(queued_);
    engine_.frame(dt_, events);
}

void InputDriver::frames(long long n) {
    for (long long i = 0; i < n && !stopSignal(); ++i) {
        if (stopOnQuit_ && engine_.app().quitRequested()) break;
        frame();
    }
}

bool InputDriver::toScreen(Vec3 world, Vec2& screen) const {
    Camera* cam = engine_.mainCamera();
    if (!cam) return false;
    screen = cam->worldToScreen(world, engine_.screenSize());
    return true;
}

bool InputDriver::inView(Vec2 world) const {
    Vec2 s;
    if (!toScreen({world.x, world.y, 0}, s)) return false;
    Vec2 size = engine_.screenSize();
    // A hair of slack so that a point on the edge, rounded, still counts.
    const float eps = 1e-3f;
    return s.x >= -eps && s.y >= -eps && s.x <= size.x + eps && s.y <= size.y + eps;
}

bool InputDriver::pointer(PointerPhase phase, Vec2 world) {
    Vec2 s;
    if (!toScreen({world.x, world.y, 0}, s)) return false;
    if (refuseOffScreen_ && !inView(world)) {
        refusedOnce_ = true;
        refusedAt_ = world;
        return false;
    }
    lastScreen_ = s;
    InputEvent e;
    e.kind = InputEvent::Kind::pointer;
    e.pointerId = 0;
    e.phase = phase;
    e.position = s;
    queued_.push_back(e);
    return true;
}

bool InputDriver::down(Vec2 world) { return pointer(PointerPhase::began, world); }
bool InputDriver::move(Vec2 world) { return pointer(PointerPhase::moved, world); }

void InputDriver::up() {
    InputEvent e;
    e.phase = PointerPhase::ended;
    e.position = lastScreen_;
    queued_.push_back(e);
}

void InputDriver::backKey() {
    InputEvent e;
    e.kind = InputEvent::Kind::back;
    queued_.push_back(e);
}

bool InputDriver::tap(Vec2 world) {
    if (!down(world)) return false;
    frame();
    up();
    return true;
}

bool InputDriver::drag(Vec2 from, Vec2 to, double seconds) {
    if (!down(from)) return false;
    frame();
    long long n = std::max(1LL, framesFor(seconds));
    for (long long i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        // The camera may move during the drag; each step maps through it anew.
        if (!move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t})) return false;
        frame();
    }
    return true;
}

bool InputDriver::positionOf(std::string_view name, Vec3& world) const {
    // The engine's own panels lie over the scene: their buttons come first.
    if (auto px = overlayButton(engine_, name, engine_.screenSize())) {
        Camera* cam = engine_.mainCamera();
        if (!cam) return false;
        world = cam->screenToWorld({px->x, px->y, 0}, engine_.screenSize());
        return true;
    }
    GameObject* o = engine_.find(name);
    if (!o) return false;
    world = o->transform().position();
    return true;
}

}  // namespace hh
