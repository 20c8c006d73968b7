// "Scene2": the loader puts seven loads onto the lorry.
//
// A chain of tweens whose completions are the next steps. It waits for the
// child twice per load: at the arrow "arr1" (its press drives the loader,
// wired to truckdown/truckup in the scene) and at the gripper's contact with
// the load, which CollisionScript reports by calling backscene.
#pragma once
#include <cstdint>

#include "flow/scene_finish.h"

namespace hh {

class s2 : public SceneFinish {
    HH_COMPONENT(s2)
public:
    /// Load being handled, 1 to 7; 8 once the seventh is placed.
    static int32_t counter;
    /// Tells the touch components where the counters they read live; at start.
    static void shareCounters();

    void start() override;

    void backtruck();
    void carstop();
    void truck();
    void truckstop();
    void truckbtntrue();
    void truckbtnfalse();
    /// The arrow's touch-down: the loader drives towards the loads.
    void truckdown();
    /// The arrow's touch-up: the loader halts where it is.
    void truckup();
    void tyreResume();
    void tyreStop();
    /// The gripper touched the current load (called by CollisionScript).
    void backscene();
    void pick1();
    void pushup();
    void outobj();
    void resetpart();
    void carstop2();
    void outtruck();
    void showad() {}
    void outobj2() {}

protected:
    Finish finish() const override;
};

}  // namespace hh
