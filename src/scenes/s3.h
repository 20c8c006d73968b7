// "Scene3": cement is mixed and a brick wall is laid, in six cycles of
// trowel to the tub, trowel over the wall, pour, brick onto the wall.
#pragma once
#include <cstdint>

#include "flow/scene_finish.h"

namespace hh {

class s3 : public SceneFinish {
    HH_COMPONENT(s3)
public:
    static int32_t counter;       ///< odd: trowel to the tub; even: over the wall
    static int32_t slicesounter;  ///< mortar layers poured, 0 to 6
    static float fixpos;          ///< trowel height over the wall, pours 1 to 3
    static float fixpos1;         ///< pours 4 to 6
    /// Tells the touch components where the counters they read live; at start.
    static void shareCounters();

    void start() override;

    // Called by the drop rules.
    void spoonmovein();
    void moveitem();
    void moveitem2();

    // Tween completions.
    void spoonDg();
    void spoonmove2();
    void parstart();
    void parstop();
    void outspoon();
    void BricksScenario();
    void BricksDg();

protected:
    Finish finish() const override;

private:
    int32_t brickcounter = 0;  ///< the brick now in play, "b" + brickcounter
};

}  // namespace hh
