// Every component type of this folder, for the scene files.
#include "ads/ads_calling_script.h"
#include "ads/mob_ads_network.h"
#include "content/registry.h"

namespace hh {

void registerAds(ComponentRegistry& r) {
    r.add<MobAdsNetwork>();
    r.add<AdsCallingScript>();
}

}  // namespace hh
