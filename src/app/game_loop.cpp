/*
 * Repeats poll, input hook, frame, draw and present until something ends the run; the screen size
 * is handed over before each frame, and a frame that quits the game is still drawn and counted.
 */
#include "app/game_loop.h"

#include "app/stop_signals.h"


namespace hh {

long runGameLoop(Engine& engine, Backend& backend, const LoopHooks& hooks) {
    long frames = 0;
    std::vector<InputEvent> events;
    while ((hooks.maxFrames < 0 || frames < hooks.maxFrames) && !stopSignal()) {
        events.clear();
        if (!backend.pollEvents(events)) break;
        if (hooks.input) hooks.input(events);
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
