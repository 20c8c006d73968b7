// The counters the scenes share with touch: a read before any share, a
// share, and a second share of the same name.
#include "touch/scene_counters.h"

#include <gtest/gtest.h>

namespace hh {
namespace {

int32_t firstScene = 0, secondScene = 0;
float height = 0;

TEST(SceneCounters, ReadsAndWritesReachTheSharedStatic) {
    // Not shared yet: a counter of its own, at 0, that keeps what is written.
    EXPECT_EQ(SceneCounters::integer("test.unshared"), 0);
    SceneCounters::integer("test.unshared") = 4;
    EXPECT_EQ(SceneCounters::integer("test.unshared"), 4);
    EXPECT_EQ(SceneCounters::real("test.unshared"), 0.f);  // ints and floats are apart

    SceneCounters::share("test.unshared", firstScene);
    firstScene = 3;
    EXPECT_EQ(SceneCounters::integer("test.unshared"), 3);
    SceneCounters::integer("test.unshared") += 2;
    EXPECT_EQ(firstScene, 5);

    SceneCounters::share("test.unshared", secondScene);
    EXPECT_EQ(&SceneCounters::integer("test.unshared"), &secondScene);
    EXPECT_EQ(firstScene, 5);

    SceneCounters::share("test.height", height);
    SceneCounters::real("test.height") += 0.23f;
    EXPECT_FLOAT_EQ(height, 0.23f);
}

}  // namespace
}  // namespace hh
