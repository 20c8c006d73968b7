/*
 * Keeps one banner, one interstitial and one rewarded ad going for the whole run, from SDK
 * initialisation through loading, showing and reloading. InitializeAds hands over consent and
 * rating, and once the SDK reports back, completed starts the first loads. From then on
 * notifications drive the cycle: a closed interstitial or rewarded ad leads to the next load, a
 * failed one goes through retryAfterFailure, and update starts the retries whose wait is over. The
 * ads are static while their handlers capture the manager, so awake admits one manager and
 * onDestroy detaches the handlers before letting the ads go.
 */
#include "ads/mob_ads_network.h"

#include <algorithm>
#include <cmath>

#include "platform/overlay/parental_gate.h"
#include "platform/services/app_services.h"

namespace hh {

MobAdsNetwork* MobAdsNetwork::instance = nullptr;
std::shared_ptr<BannerView> MobAdsNetwork::bannerView;
std::shared_ptr<InterstitialAd> MobAdsNetwork::interstitial;
std::shared_ptr<RewardedAd> MobAdsNetwork::rewardedAd;
std::string MobAdsNetwork::outputMessage;

void MobAdsNetwork::awake() {
    if (instance && instance != this) {
        // The first scene was loaded again: the surviving manager stays.
        duplicate_ = true;
        engine().destroy(&gameObject());
        return;
    }
    instance = this;
    // Taken by the surviving manager alone, so loading the first scene again does not restart the
    // opening gap that ShowInterstitialAfterGap measures from here.
    startedAt_ = time().realtime;
    engine().dontDestroyOnLoad(&gameObject());
}

void MobAdsNetwork::onDestroy() {
    // A duplicate leaves without touching the statics; otherwise its destruction would take the
    // ads away from the manager that stays.
    if (duplicate_ || instance != this) return;
    instance = nullptr;
    // The handlers point at this manager; the ads belong to this engine's SDK.
    if (bannerView) bannerView->events = {};
    // Handlers are cleared before the pointers are reset because another owner may keep an ad
    // alive, and its next notification would then call into a destroyed manager.
    if (interstitial) interstitial->events = {};
    if (rewardedAd) rewardedAd->events = {};
    bannerView.reset();
    interstitial.reset();
    rewardedAd.reset();
}

void MobAdsNetwork::start() {
    if (duplicate_ || (instance && instance->initialized)) return;
    if (PackageName.empty()) {
        log().error("Enter a valid package name in inspector view!");
        return;
    }
    log().info("Package Name IS :" + engine().app().settings.applicationIdentifier);
}

void MobAdsNetwork::update() {
    double now = time().realtime;
    if (interstitialRetry_.at >= 0 && now >= interstitialRetry_.at) {
        // The mark is cleared before the load, not after: a load that fails during the call may
        // set a new time in `at`, which a later reset would wipe out.
        interstitialRetry_.at = -1;
        LoadInterstitial();
    }
    if (rewardedRetry_.at >= 0 && now >= rewardedRetry_.at) {
        rewardedRetry_.at = -1;
        CreateAndLoadRewardedAd();
    }
}

// Doubles from the second failure on: 2 failures give 2^0 = 1 s, 3 give 2 s, 7 give 32 s, and 8
// would give 64 s but are capped at 60.
float MobAdsNetwork::retryWait(int failures) {
    if (failures <= 1) return 0;
    return std::min(60.f, std::pow(2.f, static_cast<float>(failures - 2)));
}

// The first failure calls the loader right here, inside the failure notification. Should that load
// fail during the call as well, the count is already 2 and the wait 1 s, so the nesting stops
// there and update takes over.
void MobAdsNetwork::retryAfterFailure(Retry& r, void (MobAdsNetwork::*load)()) {
    ++r.failures;
    float wait = retryWait(r.failures);
    if (wait <= 0) {
        (this->*load)();
        return;
    }
    r.at = time().realtime + wait;
}

// ---- initialisation -----------------------------------------------------------------

void MobAdsNetwork::InitializeAds() {
    if (initialized) return;
    KeyValueStore& store = engine().store();
    // Mediation consent needs all three: not child-directed, the key present, and its value
    // exactly 1. It is set together with the request configuration before initialize, so the SDK
    // starts with both in place.
    bool consent = !ChildDirected && store.hasKey("ConsentSet") && store.getInt("ConsentSet") == 1;
    engine().ads().setMediationConsent(consent);
    engine().ads().setRequestConfiguration({ChildDirected, MaxAdContentRating});
    // Completion arrives on the frame thread; the manager may be gone by then.
    ObjectRef self(&gameObject());
    MobAdsNetwork* me = this;
    engine().ads().initialize([self, me] {
        // `self` tells whether the object still exists and `instance == me` whether it is still
        // the manager in charge; `me` is not dereferenced until both hold.
        if (self && instance == me) me->completed();
    });
}

void MobAdsNetwork::completed() {
    initialized = true;
    // The first interstitial is asked for by index, past the rotation. The counter is then set to
    // 0 to match, so with three ids the next rotation step loads index 1.
    if (intersitialUsed) LoadInterstitial(0);
    if (bannerUsed) loadBanner();
    if (rewardedAdUsed) CreateAndLoadRewardedAd();
    interstitialCounter = 0;
    engine().ads().setPauseWhileFullScreen(true);
}

AdRequest MobAdsNetwork::CreateAdRequest() const {
    AdRequestBuilder b;
    b.addKeyword("game");
    b.tagForChildDirectedTreatment(ChildDirected).setMaxAdContentRating(MaxAdContentRating);
    // A missing "ConsentSet" reads as 0 and so counts as no consent; the extra is left out only
    // when the manager is not child-directed and the stored value is 1.
    if (ChildDirected || engine().store().getInt("ConsentSet", 0) != 1) b.addExtra("npa", "1");
    return b.build();
}

// ---- banner ---------------------------------------------------------------------------

void MobAdsNetwork::loadBanner() {
    if (bannerView) bannerView->destroy();
    bannerView = engine().ads().createBanner(BannerID, AdSize::smartBanner, AdPosition::top);
    if (!bannerView) return;  // an SDK that cannot make one
    // The entries are matched by position, so their order must follow the fields of the events
    // type. They are attached before load so that an early notification is not lost.
    bannerView->events = {[this] { HandleAdLoaded(); },
                          [this](const std::string& m) { HandleAdFailedToLoad(m); },
                          [this] { HandleAdOpened(); },
                          [this] { HandleAdClosed(); },
                          [this] { HandleAdLeftApplication(); }};
    bannerView->load(CreateAdRequest());
}

void MobAdsNetwork::showBanner() {
    if (bannerView) bannerView->show();
}

void MobAdsNetwork::HideBanner() {
    if (bannerView) bannerView->hide();
}

// ---- interstitial -----------------------------------------------------------------------

void MobAdsNetwork::LoadInterstitial(int id) {
    if (InterstitialIds.empty()) {
        // The rotation would otherwise call itself for ever.
        log().error("MobAdsNetwork: InterstitialIds is empty, no interstitial loaded");
        return;
    }
    // An index outside the list, such as -1 or 3 with three ids, falls back to the rotation. That
    // one calls back with an index inside the list, so the two overloads do not bounce between
    // each other.
    if (id < 0 || id >= static_cast<int>(InterstitialIds.size())) {
        LoadInterstitial();
        return;
    }
    if (interstitial) interstitial->destroy();
    interstitial = engine().ads().createInterstitial(InterstitialIds[static_cast<size_t>(id)]);
    if (!interstitial) return;
    attachInterstitialEvents();
    interstitial->load(CreateAdRequest());
}

void MobAdsNetwork::LoadInterstitial() {
    if (InterstitialIds.empty()) {
        log().error("MobAdsNetwork: InterstitialIds is empty, no interstitial loaded");
        return;
    }
    // Advances, then wraps: with three ids the counter goes 0, 1, 2, 0. The test for a negative
    // value is needed because the counter is a public field and may start at any number, for
    // example -5.
    interstitialCounter += 1;
    if (interstitialCounter < 0 || interstitialCounter >= static_cast<int>(InterstitialIds.size()))
        interstitialCounter = 0;
    LoadInterstitial(interstitialCounter);
}

// Expects `interstitial` to be set; LoadInterstitial(int) returns before this call when the SDK
// made none.
void MobAdsNetwork::attachInterstitialEvents() {
    interstitial->events = {[this] { HandleInterstitialLoaded(); },
                            [this](const std::string& m) { HandleInterstitialFailedToLoad(m); },
                            [this] { HandleInterstitialOpened(); },
                            [this] { HandleInterstitialClosed(); },
                            [this] { HandleInterstitialLeftApplication(); }};
}

void MobAdsNetwork::ShowInterstitial() {
    if (!interstitial || !interstitial->isLoaded()) return;
    // The time is noted only when an ad is ready to show, so a call without a loaded ad does not
    // start a new gap. Direct calls note it too and thereby hold back the next ad break's
    // interstitial.
    lastInterstitialAt_ = time().realtime;
    interstitial->show();
}

bool MobAdsNetwork::ShowInterstitialAfterGap() {
    double now = time().realtime;
    // Until a first interstitial has been shown, the gap counts from the game's start. With 120 s
    // and a start at 10, a call at 100 is refused after 90 s and one at 130 passes.
    if (lastInterstitialAt_ < 0 && now - startedAt_ < InterstitialGapSeconds) {
        log().info("no interstitial: the game started " + std::to_string(static_cast<int>(now - startedAt_)) +
                   " s ago");
        return false;
    }
    if (lastInterstitialAt_ >= 0 && now - lastInterstitialAt_ < InterstitialGapSeconds) {
        log().info("no interstitial: the last one was " +
                   std::to_string(static_cast<int>(now - lastInterstitialAt_)) + " s ago");
        return false;
    }
    // ShowInterstitial returns nothing, so a changed time stamp is the sign that it went as far as
    // showing an ad.
    double before = lastInterstitialAt_;
    ShowInterstitial();
    return lastInterstitialAt_ != before;
}

// ---- rewarded -------------------------------------------------------------------------

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    rewardedAd = engine().ads().createRewarded(RewardedVideoId);
    if (!rewardedAd) return;
    attachRewardedEvents();
    rewardedAd->load(CreateAdRequest());
}

void MobAdsNetwork::attachRewardedEvents() {
    rewardedAd->events = {[this] { HandleRewardedAdLoaded(); },
                          [this](const std::string& m) { HandleRewardedAdFailedToLoad(m); },
                          [this] { HandleRewardedAdOpening(); },
                          [this](const std::string& m) { HandleRewardedAdFailedToShow(m); },
                          [this](const RewardItem& r) { OnSuccess(r); },
                          [this] { HandleRewardedAdClosed(); }};
}

void MobAdsNetwork::RemoveRewardedEvents() {
    if (rewardedAd) rewardedAd->events = {};
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
    // Both callbacks are stored first and used through the members from here on, as the parameters
    // have been moved from. They replace those of the previous call. Without a loaded ad, `Fail`
    // runs before this method returns.
    successAction = std::move(Success);
    failAction = std::move(Fail);
    if (!rewardedAd) {
        if (failAction) failAction();
        return;
    }
    if (rewardedAd->isLoaded()) {
        rewardedAd->show();
        return;
    }
    if (failAction) failAction();
    log().info("Rewarded ad is not ready yet");
}

void MobAdsNetwork::RateUs() {
    // Read at the moment of the call: the identifier of the running app. The
    // store opens only for a grown-up.
    std::string address = storeAddress(engine().app().settings.storeDetailsAddress, engine().app());
    Engine& e = engine();
    // The callback holds the engine and a copy of the address instead of this manager, so an
    // answer given after the manager is gone still has what it needs.
    e.gate().ask("RateUs", [&e, address] { e.app().openURL(address); });
}

// ---- notifications ------------------------------------------------------------------

void MobAdsNetwork::HandleAdLoaded() { log().info("HandleAdLoaded event received"); }
// A failed banner load is logged and nothing more; the retry waits cover interstitials and
// rewarded ads.
void MobAdsNetwork::HandleAdFailedToLoad(const std::string& message) {
    log().info("HandleFailedToReceiveAd event received with message: " + message);
}
void MobAdsNetwork::HandleAdOpened() { log().info("HandleAdOpened event received"); }
void MobAdsNetwork::HandleAdClosed() { log().info("HandleAdClosed event received"); }
void MobAdsNetwork::HandleAdLeftApplication() { log().info("HandleAdLeftApplication event received"); }

void MobAdsNetwork::HandleInterstitialLoaded() {
    // A successful load ends the run of consecutive failures, so the next failure is again retried
    // at once.
    interstitialRetry_.failures = 0;
    log().info("HandleInterstitialLoaded event received");
}
void MobAdsNetwork::HandleInterstitialFailedToLoad(const std::string& message) {
    log().info("HandleInterstitialFailedToLoad event received with message: " + message);
    if (interstitial) interstitial->events = {};
    // The retry goes through the rotation, so it asks for the id after the one that failed; with a
    // single id that is the same one again.
    retryAfterFailure(interstitialRetry_, &MobAdsNetwork::loadNextInterstitial);
}
void MobAdsNetwork::HandleInterstitialOpened() { log().info("HandleInterstitialOpened event received"); }
void MobAdsNetwork::HandleInterstitialClosed() {
    log().info("HandleInterstitialClosed event received");
    // The shown ad is detached and the rotation loads its successor straight away, so that the
    // next call has one ready. This is no failure and leaves the retry count alone.
    if (interstitial) interstitial->events = {};
    LoadInterstitial();
}
void MobAdsNetwork::HandleInterstitialLeftApplication() {
    log().info("HandleInterstitialLeftApplication event received");
}

void MobAdsNetwork::HandleRewardedAdLoaded() {
    rewardedRetry_.failures = 0;
    log().info("RewardedAdLoaded event received");
}
void MobAdsNetwork::HandleRewardedAdFailedToLoad(const std::string& message) {
    RemoveRewardedEvents();
    retryAfterFailure(rewardedRetry_, &MobAdsNetwork::CreateAndLoadRewardedAd);
    log().info("RewardedAdFailedToLoad event received with message: " + message);
}
void MobAdsNetwork::HandleRewardedAdOpening() { log().info("RewardedAdOpening event received"); }
// The caller learns of the failure before the replacement is requested. Detaching comes first so
// that the old ad reports nothing more once a new one takes its place.
void MobAdsNetwork::HandleRewardedAdFailedToShow(const std::string& message) {
    RemoveRewardedEvents();
    if (failAction) failAction();
    CreateAndLoadRewardedAd();
    log().info("RewardedAdFailedToShow event received with message: " + message);
}
void MobAdsNetwork::HandleRewardedAdClosed() {
    RemoveRewardedEvents();
    CreateAndLoadRewardedAd();
    log().info("RewardedAdClosed event received");
}
// The reward's content is not read; the callback given to the latest ShowRewardedAd is what grants
// it.
void MobAdsNetwork::OnSuccess(const RewardItem&) {
    if (successAction) successAction();
}

HH_MESSAGES(MobAdsNetwork, InitializeAds, loadBanner, showBanner, HideBanner, ShowInterstitial,
            CreateAndLoadRewardedAd, RemoveRewardedEvents, RateUs)
HH_FIELDS(MobAdsNetwork, BannerID, RewardedVideoId, PackageName, InterstitialIds, InterstitialGapSeconds,
          interstitialCounter, initialized, bannerUsed, intersitialUsed, rewardedAdUsed, ChildDirected,
          MaxAdContentRating)

}  // namespace hh
