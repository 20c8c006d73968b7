// The window's frame limiter: a slow frame is shown as soon as it is ready
// and the next a period later, never after a slot already gone; a vsynced
// present is never waited on again.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/backend/sdl/frame_limiter.h"

namespace hh {
namespace {

constexpr double P = 1 / 60.0;

TEST(FrameLimiter, NextDeadline) {
    struct Case {
        const char* what;
        double deadline, now;  // when the frame was due, when it was shown
        FramePace pace;
        bool vsynced;
        double next;
    };
    const FramePace display{P, P}, rest{P, 1 / 30.0};
    const Case cases[] = {
        {"first frame: a period from now", -1, 5.0, display, false, 5.0 + P},
        {"shown on time: the next slot", 1.0, 1.0 + 0.0008, display, false, 1.0 + P},
        {"18.8 ms of work, shown 2.1 ms late: still the next slot", 1.0, 1.0 + 0.0021, display, false, 1.0 + P},
        {"shown half a period late: a period after it", 1.0, 1.0 + P / 2 + 0.001, display, false, 1.0 + 1.5 * P + 0.001},
        {"shown periods late: a period after it, no burst", 1.0, 1.5, display, false, 1.5 + P},
        {"woken early by input: a period after it", 1.0, 1.0 - 0.005, display, false, 1.0 - 0.005 + P},
        {"clock stepped back: at most a period", 9.0, 1.0, display, false, 1.0 + P},
        {"vsynced present: no wait on top", 1.0, 1.0 + P, display, true, 1.0 + P},
        {"vsynced after a missed refresh: still none", 1.0, 1.0 + 2 * P, display, true, 1.0 + 2 * P},
        {"resting: every other slot", 1.0, 1.0 + 0.001, rest, false, 1.0 + 2 * P},
        {"resting and late: two periods after it", 1.0, 1.0 + 0.04, rest, false, 1.04 + 2 * P},
        {"resting vsynced: past the refresh it skips", 1.0, 1.0, rest, true, 1.0 + 1.25 * P},
        {"a rest rate faster than the display is the display's", 1.0, 1.0, {P, 0.001}, false, 1.0 + P},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(nextFrameDeadline(c.deadline, c.now, c.pace, c.vsynced), c.next, 1e-9) << c.what;
}

// Frames whose work takes a period and a half each, one after another (the
// next is drawn as soon as one is shown): each is shown when it is ready,
// a period and a half apart, never two periods.
TEST(FrameLimiter, SlowFramesAreNotDoubled) {
    const FramePace display{P, P};
    double shown = 0, deadline = nextFrameDeadline(-1, 0, display, false);
    for (int i = 0; i < 10; ++i) {
        double ready = shown + 1.5 * P;
        double at = std::max(ready, deadline);
        EXPECT_NEAR(at - shown, 1.5 * P, 1e-9) << "frame " << i;
        deadline = nextFrameDeadline(deadline, at, display, false);
        shown = at;
    }
}

// Work that varies under a period is shown evenly: a frame drawn fast waits.
TEST(FrameLimiter, FramesUnderAPeriodAreShownEvenly) {
    const FramePace display{P, P};
    const double work[] = {0.002, 0.014, 0.003, 0.016, 0.001, 0.012};
    double shown = 0, deadline = nextFrameDeadline(-1, 0, display, false);
    for (double w : work) {
        double at = std::max(shown + w, deadline);
        EXPECT_NEAR(at - shown, P, 1e-9);
        deadline = nextFrameDeadline(deadline, at, display, false);
        shown = at;
    }
}

}  // namespace
}  // namespace hh
