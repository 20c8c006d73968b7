// The browser backend's arithmetic, free of browser headers so the desktop
// tests check it: the canvas size for a window, CSS pixels to engine screen
// pixels (origin bottom left), and finger ids for browser touch identifiers.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "platform/backend/backend.h"
#include "platform/core/math.h"

namespace hh::web {

/// Device pixels per CSS pixel we draw at: phones report up to 3 or 4, and
/// Canvas 2D fill rate does not keep up beyond 2.
inline float drawScale(double devicePixelRatio) {
    if (!(devicePixelRatio > 0)) return 1;  // also catches NaN
    return static_cast<float>(std::min(devicePixelRatio, 2.0));
}

/// Canvas size in pixels for an element of `css` CSS pixels (at least 1×1),
/// `quality` (0..1] of the full pixel ratio.
inline Vec2 canvasSizeFor(Vec2 css, double devicePixelRatio, float quality = 1) {
    float full = drawScale(devicePixelRatio);
    float s = std::max(std::min(1.f, full), full * quality);
    return {std::max(1.f, std::round(css.x * s)), std::max(1.f, std::round(css.y * s))};
}

/// A point in CSS pixels relative to the canvas element's top left, in the
/// engine's screen pixels (the canvas's pixels, origin bottom left).
inline Vec2 cssToScreen(Vec2 css, Vec2 cssSize, Vec2 canvas) {
    float sx = cssSize.x > 0 ? canvas.x / cssSize.x : 1;
    float sy = cssSize.y > 0 ? canvas.y / cssSize.y : 1;
    return {css.x * sx, canvas.y - css.y * sy};
}

/// Fewer pixels when the device cannot draw them in time. Every 30 frames the
/// mean of all but the three longest (so a stall or a load does not count) is
/// compared with the display's period, taken as the shortest frames it has
/// delivered (a tenth of a block; screens show at least 60 a second). Over
/// 1.08 periods (under 0.85 of the display's rate on a screen that waits for
/// its refresh), the page draws at a smaller share of its pixel ratio, down
/// to one canvas pixel per CSS pixel. A median would not do: where a missed
/// refresh shows as two periods, a third of the frames missed still leaves the
/// median at one. It never climbs back during a session, so the picture does
/// not flicker between sizes. Call it only for frames the player sees; the
/// first half second of those still unpacks images and does not count either.
class DrawQuality {
public:
    /// Call once a frame with its time in seconds; true when quality() changed.
    bool frame(float seconds) {
        if (warmUp_ > 0) {
            --warmUp_;
            return false;
        }
        times_[n_++ % times_.size()] = seconds;
        if (n_ < times_.size() || n_ % times_.size() != 0 || quality_ <= kFloor) return false;
        auto sorted = times_;
        std::sort(sorted.begin(), sorted.end());
        fastest_ = std::min(fastest_, sorted[sorted.size() / 10]);
        const float period = std::clamp(fastest_, 1.f / 240, 1.f / 60);
        const size_t kept = sorted.size() - kTrimmed;
        float sum = 0;
        for (size_t i = 0; i < kept; ++i) sum += sorted[i];
        if (sum / static_cast<float>(kept) <= 1.08f * period) return false;
        quality_ = std::max(kFloor, quality_ * 0.75f);
        return true;
    }
    float quality() const { return quality_; }

private:
    static constexpr float kFloor = 0.3f;
    static constexpr size_t kTrimmed = 3;
    std::array<float, 30> times_{};
    size_t n_ = 0;
    int warmUp_ = 30;
    float quality_ = 1;
    float fastest_ = 1;
};

/// A page left alone rests as the window does: untouched for kRestAfter
/// seconds, it lets browser frames pass so that at most kRestRate a second
/// step and draw, and the first touch has the next frame step at once, as
/// does coming back from the background. Times are the browser frames' own,
/// in seconds.
class RestPacer {
public:
    void touched(double now) { lastTouch_ = now; }
    bool resting(double now) const { return lastTouch_ >= 0 && now - lastTouch_ >= kRestAfter; }
    /// Call at the top of each browser frame: false lets it pass (the game
    /// neither steps nor draws; the browser keeps the picture).
    bool due(double now) {
        // A page coming back from the background is as good as touched.
        if (lastTouch_ < 0 || (lastTick_ >= 0 && now - lastTick_ > 1)) lastTouch_ = now;
        // Half a display frame to spare, so that a 60 Hz screen shows every other one.
        double half = lastTick_ < 0 ? 0 : (now - lastTick_) / 2;
        lastTick_ = now;
        if (resting(now) && lastShown_ >= 0 && now - lastShown_ + half < 1 / kRestRate) return false;
        lastShown_ = now;
        return true;
    }

private:
    double lastTouch_ = -1, lastTick_ = -1, lastShown_ = -1;
};

/// Browser touch identifiers → our pointer ids. The mouse is pointer 0, so
/// fingers take the smallest free id from 1; an id is freed when its touch ends.
class FingerIds {
public:
    /// The id of a touch that begins (a repeated begin keeps its id).
    int begin(long identifier) {
        auto it = ids_.find(identifier);
        if (it != ids_.end()) return it->second;
        int id = 1;
        for (bool taken = true; taken; ) {
            taken = false;
            for (auto& [k, v] : ids_)
                if (v == id) {
                    taken = true;
                    ++id;
                    break;
                }
        }
        ids_[identifier] = id;
        return id;
    }
    /// The id of a known touch; -1 for one that never began here.
    int find(long identifier) const {
        auto it = ids_.find(identifier);
        return it == ids_.end() ? -1 : it->second;
    }
    /// The id of a touch that ends or is cancelled (-1 if unknown), freed.
    int end(long identifier) {
        int id = find(identifier);
        ids_.erase(identifier);
        return id;
    }
    size_t active() const { return ids_.size(); }

private:
    std::map<long, int> ids_;
};

}  // namespace hh::web
