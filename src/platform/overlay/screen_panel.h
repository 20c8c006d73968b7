// Shared pieces of the panels the engine itself draws over the game (parental
// gate, rating popup): rectangles in screen pixels (origin bottom left, as
// input), the size of a centimetre on screen, and the taking of presses.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace hh {

struct ScreenRect {
    Vec2 center{};
    Vec2 half{};
    bool contains(Vec2 p) const { return std::fabs(p.x - center.x) <= half.x && std::fabs(p.y - center.y) <= half.y; }
};

/// Pixels of one centimetre: the short side of the smallest screen we play
/// on (a phone in landscape) is 6.5 cm, so this is at least 1 cm everywhere.
inline float screenCentimetre(Vec2 screen) { return std::min(screen.x, screen.y) / 6.5f; }

/// Takes presses out of a frame's events before the game sees them: a press
/// that begins where `take` says yes, and the rest of that press with it.
class PressCapture {
public:
    template <class Take> void filter(std::vector<InputEvent>& events, Take take) {
        auto taken = [&](const InputEvent& ev) {
            if (ev.kind != InputEvent::Kind::pointer) return false;
            auto at = std::find(captured_.begin(), captured_.end(), ev.pointerId);
            if (ev.phase == PointerPhase::began) {
                if (!take(ev.position)) return false;
                if (at == captured_.end()) captured_.push_back(ev.pointerId);
                return true;
            }
            if (at == captured_.end()) return false;
            if (ev.phase == PointerPhase::ended || ev.phase == PointerPhase::cancelled) captured_.erase(at);
            return true;
        };
        events.erase(std::remove_if(events.begin(), events.end(), taken), events.end());
    }

private:
    std::vector<int> captured_;
};

}  // namespace hh
