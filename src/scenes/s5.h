// "Scene5": the crane lifts items into place and the hammer drives them home.
#pragma once

#include "flow/scene_finish.h"

namespace hh {

class s5 : public SceneFinish {
    HH_COMPONENT(s5)

protected:
    Finish finish() const override;
};

}  // namespace hh
