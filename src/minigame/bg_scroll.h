// Sends its object on an endless 100-second journey to the left.
#pragma once
#include "platform/core/script.h"

namespace hh {

class BgScroll : public Script {
    HH_COMPONENT(BgScroll)
public:
    void start() override;
};

}  // namespace hh
