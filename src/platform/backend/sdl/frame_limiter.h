// When the window's next frame is shown: the deadline arithmetic of its
// frame limiter, kept free of SDL so that it can be checked on its own.
#pragma once
#include <algorithm>

namespace hh {

/// The display's refresh and the slowest rate the window may rest at.
struct FramePace {
    double period = 1 / 60.0;  ///< the display's refresh, seconds
    double wanted = 1 / 60.0;  ///< the frame period asked for (never below `period`)
};

/// When the next frame is shown, given when this one was due (`deadline`,
/// below 0 for the first frame) and when it was shown (`now`). The window
/// draws a frame as soon as the one before is shown and holds it back until
/// its moment, so that frames reach the display evenly however their work
/// varies. A frame that was not ready in time is shown at once, and the next
/// a period after it: no frame waits for a slot that is already gone (which
/// turned one slow frame into two).
/// `vsynced`: this frame's present waited for the display's refresh, which
/// already paces the frames; waiting on top of it would miss the next one.
inline double nextFrameDeadline(double deadline, double now, const FramePace& pace, bool vsynced) {
    double wanted = std::max(pace.wanted, pace.period);
    // The present returned at a refresh. Resting, the next present must come
    // after the refresh it skips (with a quarter period to spare for a
    // sleep that wakes early), so that it waits for the one after.
    if (vsynced) return wanted > pace.period ? now + wanted - 0.75 * pace.period : now;
    if (deadline < 0) return now + wanted;
    double next = deadline + wanted;
    // Shown half a period late or more: the next a period after this one.
    if (next < now + 0.5 * wanted) return now + wanted;
    // The clock stepped back, or the pace just grew faster: never wait longer than a period.
    return std::min(next, now + wanted);
}

}  // namespace hh
