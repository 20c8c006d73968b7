// The narrow interface a backend gives the game loop: input events, the
// frame's time, drawing and presenting. Headless, desktop and web backends
// implement it; nothing above backend/ knows which one runs.
#pragma once
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace hh {

class Engine;

class Backend {
public:
    virtual ~Backend() = default;
    /// Appends the input that arrived since the last call; false once the
    /// window was closed (the loop then ends).
    virtual bool pollEvents(std::vector<InputEvent>& out) = 0;
    /// Real seconds for the next frame (the engine clamps long stalls).
    virtual float frameTime() = 0;
    /// Screen size in pixels.
    virtual Vec2 screenSize() const = 0;
    /// Draws the engine's current state.
    virtual void draw(Engine& engine) = 0;
    /// Shows what was drawn.
    virtual void present() = 0;
};

}  // namespace hh
