// Frame time and game time. Game time runs at the time scale; real time does not.
#pragma once
#include <cstdint>

namespace hh {

struct Time {
    float deltaTime = 0;          ///< this frame, game seconds (scaled)
    float unscaledDeltaTime = 0;  ///< this frame, real seconds
    double time = 0;              ///< game seconds since the program started
    double realtime = 0;          ///< real seconds since the program started
    float timeScale = 1;
    uint64_t frameCount = 0;
    static constexpr float kMaxFrame = 0.1f;  ///< a stall never teleports a tween
};

}  // namespace hh
