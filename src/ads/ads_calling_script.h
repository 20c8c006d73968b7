// A panel of buttons for trying the ad manager by hand, counting rewards
// earned and rewarded ads that failed to show.
#pragma once
#include "platform/core/script.h"

namespace hh {

class AdsCallingScript : public Script {
    HH_COMPONENT(AdsCallingScript)
public:
    int success = 0;
    int fails = 0;
    ObjectRef successCount;  ///< label (a text mesh) showing `success`
    ObjectRef failCOunt;     ///< label showing `fails`

    void start() override;
    void InitializeAds();
    void ShowIntersitial();
    void ShowBanner();
    void HideBanner();
    void ShowRewardedAd();
    void RewardSuccessfull();
    void RewardFailed();

private:
    bool unlocked();
    void setLabel(ObjectRef label, const std::string& text);
    bool unlocked_ = false;
};

}  // namespace hh
