// "Scene3": cement is mixed and a brick wall is laid.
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

protected:
    Finish finish() const override;
};

}  // namespace hh
