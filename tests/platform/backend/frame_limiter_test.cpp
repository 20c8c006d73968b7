// The window's frame limiter: a slow frame is followed at once by the next,
// never by a whole period of sleep, and a vsynced present is never waited
// on again.
#include <gtest/gtest.h>

#include "platform/backend/sdl/frame_limiter.h"

namespace hh {
namespace {

constexpr double P = 1 / 60.0;

TEST(FrameLimiter, NextDeadline) {
    struct Case {
        const char* what;
        double deadline, now;
        FramePace pace;
        bool vsynced;
        double next;
    };
    const FramePace display{P, P}, rest{P, 1 / 30.0};
    const Case cases[] = {
        {"first frame: a period from now", -1, 5.0, display, false, 5.0 + P},
        {"on time: the next slot of the grid", 1.0, 1.0 + 0.004, display, false, 1.0 + P},
        {"overran (18.8 ms): the next frame starts at once", 1.0, 1.0 + 0.0188, display, false, 1.0 + 0.0188},
        {"overran by periods: still at once", 1.0, 1.5, display, false, 1.5},
        {"exactly on the next slot: at once", 1.0, 1.0 + P, display, false, 1.0 + P},
        {"clock stepped back: at most a period", 9.0, 1.0, display, false, 1.0 + P},
        {"vsynced present: no sleep on top", 1.0, 1.0 + P, display, true, 1.0 + P},
        {"vsynced after a missed refresh: still none", 1.0, 1.0 + 2 * P, display, true, 1.0 + 2 * P},
        {"resting: every other slot", 1.0, 1.0 + 0.004, rest, false, 1.0 + 2 * P},
        {"resting and overran: at once", 1.0, 1.0 + 0.04, rest, false, 1.04},
        {"resting vsynced: past the refresh it skips", 1.0, 1.0, rest, true, 1.0 + 1.25 * P},
        {"a rest rate faster than the display is the display's", 1.0, 1.0, {P, 0.001}, false, 1.0 + P},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(nextFrameDeadline(c.deadline, c.now, c.pace, c.vsynced), c.next, 1e-9) << c.what;
}

// Frames that take a period and a half each, one after another: each
// interval is the frame's own time, not two periods.
TEST(FrameLimiter, SlowFramesAreNotDoubled) {
    const FramePace display{P, P};
    double start = 0, deadline = 0;
    for (int i = 0; i < 10; ++i) {
        double end = start + 1.5 * P;
        deadline = nextFrameDeadline(deadline, end, display, false);
        EXPECT_NEAR(deadline - start, 1.5 * P, 1e-9) << "frame " << i;
        start = deadline;
    }
}

}  // namespace
}  // namespace hh
