#include "app/game_loop.h"

#include "platform/ads/ads_sdk.h"

namespace hh {

void routeAdPresses(Engine& engine, std::vector<InputEvent>& events) {
    Vec2 screen = engine.screenSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    std::vector<InputEvent> kept;
    for (const InputEvent& e : events) {
        bool taken = e.kind == InputEvent::Kind::pointer && e.phase == PointerPhase::began &&
                     engine.ads().press({e.position.x / screen.x, e.position.y / screen.y});
        if (!taken) kept.push_back(e);
    }
    events.swap(kept);
}

long runGameLoop(Engine& engine, Backend& backend, const LoopHooks& hooks) {
    long frames = 0;
    std::vector<InputEvent> events;
    while (hooks.maxFrames < 0 || frames < hooks.maxFrames) {
        events.clear();
        if (!backend.pollEvents(events)) break;
        if (hooks.input) hooks.input(events);
        routeAdPresses(engine, events);
        engine.setScreenSize(backend.screenSize());
        engine.frame(backend.frameTime(), events);
        ++frames;
        backend.draw(engine);
        backend.present();
        if (engine.app().quitRequested()) break;
        if (hooks.done && hooks.done()) break;
    }
    return frames;
}

}  // namespace hh
