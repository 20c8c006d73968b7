#include "ads/mob_ads_network.h"

namespace hh {

// Placeholder until the ad manager lands: the calls do nothing.
MobAdsNetwork* MobAdsNetwork::instance = nullptr;

void MobAdsNetwork::InitializeAds() {}
void MobAdsNetwork::showBanner() {}
void MobAdsNetwork::HideBanner() {}
void MobAdsNetwork::ShowInterstitial() {}
void MobAdsNetwork::ShowRewardedAd() {}
void MobAdsNetwork::RateUs() {}

HH_MESSAGES(MobAdsNetwork, InitializeAds, showBanner, HideBanner, ShowInterstitial, ShowRewardedAd, RateUs)
HH_FIELDS(MobAdsNetwork)

}  // namespace hh
