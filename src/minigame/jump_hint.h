// The hint that teaches the choice of jump: from the moment a wall is spawned
// until the child presses, the button whose jump lands on that wall pulses
// gently; the other stays still. Which one is worked out as the physics will
// fly it: from the runner's stop on the wall it stands on (that wall's own
// box, its kerb), with the runner's box, gravity and the two jump speeds.
#pragma once
#include <string>

namespace hh {

class GameObject;
class Script;

namespace jumphint {

/// The two jumps: the button and the velocity it gives the runner.
struct Jump {
    const char* button;
    float vx, vy;
};
inline constexpr Jump kShort{"SingleTap", 3, 3};
inline constexpr Jump kLong{"DoubelTap", 4, 4.1f};

/// How far inside the top of `target` the runner's box comes down, at its
/// nearer side, when it leaves its stop on `from` with `jump` (negative: it
/// misses, hits the side or lands on the kerb).
float landingMargin(const GameObject& runner, const GameObject& from, const GameObject& target, Jump jump);
/// The button whose jump lands on `target`, or "" when neither does.
std::string rightButton(const GameObject& runner, const GameObject& from, const GameObject& target);

/// Starts the pulse on the right button for `target` (none when neither lands).
void start(const Script& s, const GameObject& runner, const GameObject& from, const GameObject& target);
/// Both buttons still and at their own size.
void stop(const Script& s);

}  // namespace jumphint
}  // namespace hh
