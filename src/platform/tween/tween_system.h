// The tween facility behind tween.h: keeps every running tween and advances
// them once a frame. Completion methods are called by name after a run ends.
#pragma once
#include <cstddef>
#include <cstdint>

namespace hh {

class Engine;

class TweenSystem {
public:
    explicit TweenSystem(Engine& engine) : engine_(engine) {}
    /// Advances every tween by `gameDelta` seconds of game time.
    void advance(float gameDelta);
    size_t size() const { return 0; }
    void clear() {}

private:
    Engine& engine_;
};

}  // namespace hh
