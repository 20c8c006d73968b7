// The ad manager: the game's one gateway to the ads SDK. Lives on an object
// that survives scene loads; scenes reach it through `instance`.
#pragma once
#include "platform/core/script.h"

namespace hh {

class MobAdsNetwork : public Script {
    HH_COMPONENT(MobAdsNetwork)
public:
    static MobAdsNetwork* instance;

    void InitializeAds();
    void showBanner();
    void HideBanner();
    void ShowInterstitial();
    void ShowRewardedAd();
    void RateUs();
};

}  // namespace hh
