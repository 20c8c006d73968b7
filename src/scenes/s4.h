// "Scene4": the house is painted.
#pragma once
#include <cstdint>

#include "ads/ad_break.h"
#include "flow/scene_finish.h"

namespace hh {

class s4 : public SceneFinish, public AdBreak {
    HH_COMPONENT(s4)
public:
    static int32_t PaintCounter;  ///< odd: dip the brush; even and not 0: paint

protected:
    Finish finish() const override;
};

}  // namespace hh
