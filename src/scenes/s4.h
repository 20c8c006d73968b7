// "Scene4": after the ad break the brush comes in, is dipped once into the
// bucket and then paints the house; it leaves and the scene finishes.
#pragma once
#include <cstdint>

#include "ads/ad_break.h"
#include "flow/scene_finish.h"

namespace hh {

class s4 : public SceneFinish, public AdBreak {
    HH_COMPONENT(s4)
public:
    static int32_t PaintCounter;  ///< odd: dip the brush; even and not 0: paint
    /// Tells the touch components where the counters they read live; at start.
    static void shareCounters();

    void awake() override;
    void start() override;
    void update() override;

    // Called by the drop rules.
    void moveitem();  ///< brush reached the bucket
    void brushout();  ///< house fully painted

    // Tween completions.
    void paintmove();
    void PaintDg();

protected:
    Finish finish() const override;

private:
    void pointAtNearestPot();
};

}  // namespace hh
