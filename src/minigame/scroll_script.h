// Slides its object at a constant velocity along its own axes.
#pragma once
#include "platform/core/script.h"

namespace hh {

class ScrollScript : public Script {
    HH_COMPONENT(ScrollScript)
public:
    Vec2 speed{3, 0};       ///< units per second, per axis
    Vec2 direction{-1, 0};  ///< sign or factor per axis

    void update() override;
};

}  // namespace hh
