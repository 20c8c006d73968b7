// When the window's next frame may start: the deadline arithmetic of its
// frame limiter, kept free of SDL so that it can be checked on its own.
#pragma once
#include <algorithm>

namespace hh {

/// The display's refresh and the slowest rate the window may rest at.
struct FramePace {
    double period = 1 / 60.0;  ///< the display's refresh, seconds
    double wanted = 1 / 60.0;  ///< the frame period asked for (never below `period`)
};

/// When the next frame may start, given when this one was due (`deadline`,
/// below 0 for the first frame) and when its work ended (`now`).
/// `vsynced`: this frame's present waited for the display's refresh, which
/// already paces the frames; sleeping on top of it would miss the next one.
/// A frame that overran lets the next start at once: the slot it missed is
/// gone, and sleeping a whole period after it would turn one slow frame
/// into two.
inline double nextFrameDeadline(double deadline, double now, const FramePace& pace, bool vsynced) {
    double wanted = std::max(pace.wanted, pace.period);
    // The present returned at a refresh. Resting, the next present must come
    // after the refresh it skips (with a quarter period to spare for a
    // sleep that wakes early), so that it waits for the one after.
    if (vsynced) return wanted > pace.period ? now + wanted - 0.75 * pace.period : now;
    if (deadline < 0) return now + wanted;
    double next = deadline + wanted;
    if (next <= now) return now;
    // The clock stepped back, or the pace just grew faster: never wait longer than a period.
    return std::min(next, now + wanted);
}

}  // namespace hh
