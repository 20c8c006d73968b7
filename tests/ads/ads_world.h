// A small world for the ad manager: an engine whose simulated network answers
// after 0.1 s, and the manager on its own object.
#pragma once
#include <string>
#include <vector>

#include "ads/mob_ads_network.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/core/engine.h"

namespace hh::test {

struct AdsWorld {
    static constexpr float kDt = 1.f / 60.f;
    Engine e;
    SimulatedAdNetwork& net = *SimulatedAdNetwork::of(e);
    MobAdsNetwork* ads = nullptr;

    explicit AdsWorld(std::vector<std::string> ids = {"A", "B", "C"}, std::string packageName = "com.example.hammerhouse") {
        net.options().answerDelay = 0.1f;
        net.options().autoCloseAfter = 2;
        net.options().rewardAfter = 1;
        ads = e.createObject("AdsManager")->addComponent<MobAdsNetwork>();
        ads->InterstitialIds = std::move(ids);
        ads->PackageName = std::move(packageName);
        e.frame(kDt);
    }
    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) e.frame(kDt);
    }
    void initialize() {
        ads->InitializeAds();
        run(0.2f);
    }
    /// Unit ids of the requests of one kind, in order.
    std::vector<std::string> units(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& r : net.requests())
            if (r.kind == kind) out.push_back(r.unitId);
        return out;
    }
    std::vector<double> times(const std::string& kind) const {
        std::vector<double> out;
        for (const auto& r : net.requests())
            if (r.kind == kind) out.push_back(r.at);
        return out;
    }
};

}  // namespace hh::test
