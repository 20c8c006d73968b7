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

/// Untouched this long, a window or page rests: it shows at most kRestRate
/// frames a second (the game still steps by the real time that passed), and
/// the display's rate again from the first touch.
inline constexpr double kRestAfter = 10, kRestRate = 30;

/// Input of this frame that keeps a window awake: a press, a held or released
/// button, a touch or the back key, the child's or the autoplay's.
inline bool wakesUp(const Input& in) {
    return in.mouseButton() || in.mouseButtonUp() || !in.touches().empty() || in.backKeyDown();
}

}  // namespace hh
