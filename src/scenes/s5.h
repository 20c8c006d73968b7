// "Scene5": the crane lifts items into place and the hammer drives them home.
//
// Three phases: the rope piece is fitted; ten items are hooked one by one and
// steered over their places with the four arrows (wired to machinedown(1..4)
// and machineup in the scene); the hammer strikes the four nail spots, each
// strike reported by CollisionScript through backscene.
#pragma once

#include "flow/scene_finish.h"

namespace hh {

class s5 : public SceneFinish {
    HH_COMPONENT(s5)
public:
    /// Current item, 1 to 10; 11 once the tenth is placed.
    int itemcounter = 0;
    /// An item hangs on the hook: the placement test runs every frame.
    bool itemmatch = false;
    /// The rope is returning: releasing an arrow must not cut that short.
    bool roopcounter = false;
    /// Hammer calls so far: 1 to 4 strike, the fifth sends it away.
    int hammercounter = 0;

    void start() override;
    void update() override;

    void roopmove();
    /// Next item slides in; after the tenth, rope and pad leave.
    void itemsmovein();
    /// The item reached the hook (called by the drop rules).
    void btntrue();
    /// The hammer hit the armed nail spot (called by CollisionScript).
    void backscene();

    void rooppDg();
    void itemDg();
    void btnfalse();
    /// Arrow num: 1 down, 2 up, 3 left, 4 right.
    void machinedown(int num);
    void machineup();
    void ropereset();
    void hammermovein();
    void hammerDg();
    void stophammer();

protected:
    Finish finish() const override;

private:
    // Easy touch: the arrow last pressed. The rope it set going stops by
    // itself once its load is over its place along that arrow's axis.
    int easyArrow_ = 0;
};

}  // namespace hh
