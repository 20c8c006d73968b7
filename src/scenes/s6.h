// "Scene6": lights on, two walls painted, trays set out; home or retry.
#pragma once
#include <cstdint>

#include "ads/ad_break.h"
#include "flow/scene_finish.h"

namespace hh {

class s6 : public SceneFinish, public AdBreak {
    HH_COMPONENT(s6)
public:
    static int32_t PaintCounter;  ///< 1: dip the brush; 2: paint the walls

protected:
    Finish finish() const override;
};

}  // namespace hh
