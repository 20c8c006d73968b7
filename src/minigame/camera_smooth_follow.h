// On the minigame's camera: follows the runner with a critically damped
// spring, held inside a rectangle, and stops once the run has failed.
#pragma once
#include "platform/core/script.h"

namespace hh {

class CameraSmoothFollow : public Script {
    HH_COMPONENT(CameraSmoothFollow)
public:
    ObjectRef target;
    float smoothTime = 0.3f;  ///< seconds
    float PosY = 0;           ///< height above the target, in the target's own frame
    float minX = 0, maxX = 0, minY = 0, maxY = 0;

    void update() override;

private:
    Vec3 velocity{};
};

}  // namespace hh
