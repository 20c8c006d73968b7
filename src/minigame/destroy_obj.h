// The fail zone below the walls: whatever falls into its trigger is
// destroyed, the camera stops following and the replay button appears.
#pragma once
#include "platform/core/script.h"

namespace hh {

class DestroyObj : public Script {
    HH_COMPONENT(DestroyObj)
public:
    /// True while the camera follows the runner; false after a failure.
    static bool CamMovementStop;
    ObjectRef ReplayButton;

    void start() override;
    void onTriggerEnter2D(Collider2D& other) override;

private:
    void Replay();
};

}  // namespace hh
