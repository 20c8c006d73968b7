// Each construction scene shares the counters touch reads when it starts, so
// the hints and the drop rules follow that scene's own statics.
#include <gtest/gtest.h>

#include <string>

#include "scenes/s2.h"
#include "scenes/s3.h"
#include "scenes/s4.h"
#include "scenes/s6.h"
#include "support/headless_game.h"
#include "touch/scene_counters.h"

namespace hh {
namespace {

// Variables that belong to no scene. Each counter name is bound to one of them before its scene
// starts, so a binding left over from an earlier game in this process cannot satisfy the address
// check.
int32_t decoy = 0;
float decoyHeight = 0;

TEST(SharedCounters, EachSceneSharesItsCountersWhenItStarts) {
    struct Case {
        const char* scene;
        std::vector<std::pair<const char*, int32_t*>> integers;
        std::vector<std::pair<const char*, float*>> reals;
    };
    const Case cases[] = {
        {"Scene2", {{"s2.counter", &s2::counter}}, {}},
        {"Scene3",
         {{"s3.counter", &s3::counter}, {"s3.slicesounter", &s3::slicesounter}},
         {{"s3.fixpos", &s3::fixpos}, {"s3.fixpos1", &s3::fixpos1}}},
        {"Scene4", {{"s4.PaintCounter", &s4::PaintCounter}}, {}},
        {"Scene6", {{"s6.PaintCounter", &s6::PaintCounter}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // This has to come before the game is built. If Scene3 failed to share "s3.fixpos", for
        // example, the lookup would still return decoyHeight and the check below would fail.
        for (const auto& [name, value] : c.integers) SceneCounters::share(name, decoy);
        for (const auto& [name, value] : c.reals) SceneCounters::share(name, decoyHeight);
        test::HeadlessGame g;
        ASSERT_TRUE(g.load(c.scene));
        g.frames(1);
        // Addresses are compared, not values: a scene counter at 0 and a decoy at 0 would look
        // equal.
        for (const auto& [name, value] : c.integers) EXPECT_EQ(&SceneCounters::integer(name), value) << name;
        for (const auto& [name, value] : c.reals) EXPECT_EQ(&SceneCounters::real(name), value) << name;
    }
}

}  // namespace
}  // namespace hh
