// Drives an engine frame by frame at a fixed frame time with injected input
// given in world coordinates of the current main camera. Input queued now
// takes effect on the next frame. The scripted runner and the test fixture
// both drive the game through this.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace hh {

class InputDriver {
public:
    InputDriver(Engine& engine, float dt) : engine_(engine), dt_(dt) {}

    float dt() const { return dt_; }
    /// Frames that `seconds` of unscaled time take (at least 1 for any positive
    /// time), saturating rather than overflowing for very long times.
    long long framesFor(double seconds) const;

    /// Once the game has quit, frames no longer run (the scripted runner).
    void setStopOnQuit(bool on) { stopOnQuit_ = on; }
    /// Pointer input outside the screen is refused (no finger can touch
    /// there): the call returns false and `refused()` says so.
    void setRefuseOffScreen(bool on) { refuseOffScreen_ = on; }
    /// The last point refused for being outside the screen, if any.
    bool refused(Vec2& world) const {
        world = refusedAt_;
        return refusedOnce_;
    }
    /// Whether the world point maps inside the screen (edges included).
    bool inView(Vec2 world) const;

    /// Runs one frame with whatever input is queued.
    void frame();
    void frames(long long n);
    void run(double seconds) { frames(framesFor(seconds)); }
    bool inputPending() const { return !queued_.empty(); }

    /// World point → screen pixels through the main camera; false without one.
    bool toScreen(Vec3 world, Vec2& screen) const;

    // Primary pointer, queued for the next frame. False without a main camera.
    bool down(Vec2 world);
    bool move(Vec2 world);
    void up();
    void backKey();
    /// Down, one frame, up (the release is queued for the next frame).
    bool tap(Vec2 world);
    /// Down at `from`, then one straight step per frame to `to` over `seconds`;
    /// the pointer stays down.
    bool drag(Vec2 from, Vec2 to, double seconds);

    /// World position of the active object with that name; false when none.
    bool positionOf(std::string_view name, Vec3& world) const;

private:
    bool pointer(PointerPhase phase, Vec2 world);
    Engine& engine_;
    float dt_;
    std::vector<InputEvent> queued_;
    Vec2 lastScreen_{};
    bool stopOnQuit_ = false;
    bool refuseOffScreen_ = false;
    bool refusedOnce_ = false;
    Vec2 refusedAt_{};
};

}  // namespace hh
