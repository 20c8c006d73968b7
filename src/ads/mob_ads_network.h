// The ad manager: the game's one gateway to the ads SDK. Lives on an object
// that survives scene loads; scenes reach it through `instance`. It keeps one
// banner, one interstitial (rotating through `InterstitialIds`) and one
// rewarded ad loaded, builds every request with the stored consent and logs
// every notification. All of it runs on the frame thread: the SDK hands its
// notifications over before any handler here runs.
//
// Failed loads retry at once the first time; after further consecutive
// failures of the same kind the next request waits 1, 2, 4 ... up to 60 s of
// real time, so offline play does not hammer the network.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ads_sdk.h"
#include "platform/core/script.h"

namespace hh {

class MobAdsNetwork : public Script {
    HH_COMPONENT(MobAdsNetwork)
public:
    // Settings of the scene object; the defaults are the network's public sample units.
    std::string BannerID = "ca-app-pub-3940256099942544/6300978111";
    std::string RewardedVideoId = "ca-app-pub-3940256099942544/5224354917";
    std::string PackageName;
    std::vector<std::string> InterstitialIds;
    /// Seconds of real time after an interstitial, and after the game's
    /// start, during which an ad break shows none: no ad on every retry, and
    /// none before the child has played.
    float InterstitialGapSeconds = 120;
    int interstitialCounter = -1;  ///< index of the interstitial last asked for by the rotation

    static std::shared_ptr<BannerView> bannerView;
    static std::shared_ptr<InterstitialAd> interstitial;
    static std::shared_ptr<RewardedAd> rewardedAd;
    static void setOutputMessage(std::string m) { outputMessage = std::move(m); }

    bool initialized = false;
    bool bannerUsed = true;
    bool intersitialUsed = true;
    bool rewardedAdUsed = true;
    /// Every request and the initialisation ask for ads fit for children.
    /// While set, ads are never personalised: the mediation consent is false
    /// and every request carries "npa", whatever "ConsentSet" holds (a child
    /// cannot give that consent, and the gate is no parent's consent).
    bool ChildDirected = true;
    /// The highest content rating an ad may have ("G": general audiences).
    std::string MaxAdContentRating = "G";

    static MobAdsNetwork* instance;
    std::function<void()> successAction;
    std::function<void()> failAction;

    void InitializeAds();
    AdRequest CreateAdRequest() const;
    void loadBanner();
    void showBanner();
    void HideBanner();
    void LoadInterstitial(int id);
    void LoadInterstitial();
    void ShowInterstitial();
    /// The ad breaks' interstitial: ShowInterstitial, unless the last one was
    /// shown, or the game started, less than InterstitialGapSeconds ago; then
    /// nothing, as after a no-fill. True when one was shown.
    bool ShowInterstitialAfterGap();
    void CreateAndLoadRewardedAd();
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
    void RemoveRewardedEvents();
    void RateUs();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    /// Seconds of real time the next retry of a kind waits after `failures`
    /// consecutive failures (0 for the first).
    static float retryWait(int failures);

private:
    static std::string outputMessage;
    bool duplicate_ = false;

    struct Retry {
        int failures = 0;
        double at = -1;  // real time of a waiting retry; < 0: none
    };
    Retry interstitialRetry_, rewardedRetry_;
    double lastInterstitialAt_ = -1;  // real time of the last interstitial shown; < 0: none yet
    double startedAt_ = 0;            // real time the manager came up, with the game
    /// Runs `load` now or once its wait is over; counts the failure.
    void retryAfterFailure(Retry& r, void (MobAdsNetwork::*load)());

    void attachInterstitialEvents();
    void attachRewardedEvents();
    void completed();

    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleRewardedAdClosed();
    void OnSuccess(const RewardItem& reward);
    void loadNextInterstitial() { LoadInterstitial(); }
};

}  // namespace hh
