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

/// A line of text near a card's top, kept clear of the card's close button:
/// where the two share height, the text is narrowed evenly about its centre
/// (so it stays centred on the card) until it ends before the button.
inline ScreenRect clearOfClose(ScreenRect text, const ScreenRect& close) {
    bool sameHeight = std::fabs(text.center.y - close.center.y) < text.half.y + close.half.y;
    float room = std::fabs(close.center.x - text.center.x) - close.half.x;
    if (sameHeight && room < text.half.x) text.half.x = std::max(0.f, room);
    return text;
}

/// Shortest side of a touch area: 1 cm on a 5.5-inch phone (188 px at
/// 2400 × 1080), as a share of the screen's short side.
constexpr float kMinTouchShare = 0.174f;

/// The area that takes a press for a button drawn as `drawn`: the picture,
/// grown about its centre to the shortest side where it is smaller.
inline ScreenRect touchArea(const ScreenRect& drawn, Vec2 screen) {
    float half = kMinTouchShare * std::min(screen.x, screen.y) / 2;
    return {drawn.center, {std::max(drawn.half.x, half), std::max(drawn.half.y, half)}};
}

/// Of the touch areas of `drawn` that hold `p`, the one whose centre is
/// nearest (overlapping areas split between their buttons); -1 for none.
template <class Rects> int nearestTouched(const Rects& drawn, Vec2 p, Vec2 screen) {
    int best = -1;
    float bestD = 0;
    int i = 0;
    for (const ScreenRect& r : drawn) {
        if (touchArea(r, screen).contains(p)) {
            float dx = p.x - r.center.x, dy = p.y - r.center.y, d = dx * dx + dy * dy;
            if (best < 0 || d < bestD) best = i, bestD = d;
        }
        ++i;
    }
    return best;
}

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
