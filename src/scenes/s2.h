// "Scene2": the loader puts seven loads onto the lorry.
#pragma once
#include <cstdint>

#include "flow/scene_finish.h"

namespace hh {

class s2 : public SceneFinish {
    HH_COMPONENT(s2)
public:
    /// Load being handled, 1 to 7; 8 once the seventh is placed.
    static int32_t counter;

protected:
    Finish finish() const override;
};

}  // namespace hh
