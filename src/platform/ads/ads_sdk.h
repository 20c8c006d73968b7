// The ads SDK the game talks to.
#pragma once

namespace hh {

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
};

}  // namespace hh
