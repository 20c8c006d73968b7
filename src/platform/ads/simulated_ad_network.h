// A simulated ad network behind the ads SDK interface. Requests are answered
// by a thread of its own after a configurable delay, filled or failed as
// configured; every request is recorded with its keywords and extras.
//
// The network thread never touches the engine: it computes answers into a
// queue of its own. A hand-over step, posted to the frame thread with
// Engine::post while work is pending, delivers the answers that are due at the
// start of a frame, and only there do handlers run; the frame thread never
// waits for the network thread. With `engineClock` (the default) delays count
// the engine's real time and an answer is decided when it is asked for, so a
// headless run is the same run every time even when the thread is late;
// without it the thread sleeps the delay on the wall clock and its answer is
// handed over at the first frame after it comes.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ads/ads_sdk.h"
#include "platform/overlay/screen_panel.h"

namespace hh {

class Engine;

enum class AdFill { fill, nofill, offline };
/// "fill", "nofill" or "offline".
std::optional<AdFill> adFillFromName(std::string_view name);

/// Applies a fill setting by name (the --ads option) to the engine's simulated
/// network; false, changing nothing, for an unknown name or another SDK.
bool configureSimulatedAds(Engine& engine, std::string_view fillName);

struct SimulatedAdOptions {
    AdFill fill = AdFill::fill;
    float answerDelay = 0.5f;     ///< seconds until a load or the initialisation is answered
    float autoCloseAfter = 2.f;   ///< a shown ad closes by itself after this; < 0: only its close button
    float rewardAfter = 1.f;      ///< a rewarded ad open at least this long earns its reward
    float closeButtonAfter = 1.f; ///< the full-screen ad's close button appears after this (at most 5 s)
    bool engineClock = true;      ///< delays in engine real time (deterministic) or wall clock
    bool useThread = true;        ///< false: answers at the hand-over on the frame thread (engine clock)
};

struct RecordedAdRequest {
    std::string kind;    ///< "banner", "interstitial" or "rewarded"
    std::string unitId;
    AdRequest request;
    double at = 0;  ///< engine real time of the request
};

class SimulatedAdNetwork : public AdsSdk {
public:
    explicit SimulatedAdNetwork(Engine& engine, SimulatedAdOptions options = {});
    ~SimulatedAdNetwork() override;  ///< stops and joins the network thread

    /// The engine's SDK when it is this simulated network, else null.
    static SimulatedAdNetwork* of(Engine& engine);

    /// Starts the network's thread now (at start-up) rather than on first use.
    void startNow() { startThread(); }

    void initialize(std::function<void()> completed) override;
    void setRequestConfiguration(const AdRequestConfiguration& config) override;
    void setMediationConsent(bool consent) override;
    void setPauseWhileFullScreen(bool on) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
    std::shared_ptr<RewardedAd> createRewarded(const std::string& unitId) override;
    AdsScreen screen() const override;
    bool press(Vec2 screenFraction) override;
    void takePresses(std::vector<InputEvent>& events, Vec2 screenSize) override;

    // ---- configuration and inspection (frame thread) ----------------------------
    SimulatedAdOptions& options() { return options_; }
    void setFill(AdFill f);
    const std::vector<RecordedAdRequest>& requests() const { return requests_; }
    int initializeCalls() const { return initCalls_; }
    std::optional<bool> mediationConsent() const { return consent_; }
    /// The configuration given before the last initialisation, if any.
    const std::optional<AdRequestConfiguration>& requestConfiguration() const { return config_; }
    /// The configuration each initialisation was started with, in order.
    const std::vector<std::optional<AdRequestConfiguration>>& initializations() const { return inits_; }
    bool pauseWhileFullScreen() const { return pause_; }
    /// The full-screen ad's close button.
    void closeFullScreen();
    /// Answers not yet delivered (loads, initialisations, opens and closes).
    size_t pendingCount() const { return pending_.size(); }

    struct Core;  // shared with the network thread and the ad handles
    struct Ad;

private:
    struct Pending {
        uint64_t id;
        double due;  // engine real time
        std::function<void(AdFill)> deliver;
        bool threaded;  // answered by the network thread (else at hand-over)
        AdFill fill;    // the answer as configured when asked
    };
    friend struct Ad;
    bool startThread();
    void submit(float delay, std::function<void(AdFill)> deliver);
    void scheduleHandOver();
    void handOver();
    void closeShown(bool byButton);
    void showFullScreen(const std::shared_ptr<Ad>& ad, bool silentWhenNotReady);
    void submitFailedToShow(Ad& ad);

    Engine& engine_;
    SimulatedAdOptions options_;
    std::shared_ptr<Core> core_;
    std::thread thread_;
    bool threadTried_ = false;
    std::vector<Pending> pending_;
    bool handOverPosted_ = false;
    uint64_t nextId_ = 0;

    std::vector<RecordedAdRequest> requests_;
    int initCalls_ = 0;
    std::optional<bool> consent_;
    std::optional<AdRequestConfiguration> config_;
    std::vector<std::optional<AdRequestConfiguration>> inits_;
    bool pause_ = false;
    std::weak_ptr<Ad> banner_;   // the banner on screen, if any
    std::shared_ptr<Ad> shown_;  // the full-screen ad on screen, if any
    double shownAt_ = 0;
    uint64_t showSerial_ = 0;    // tells an auto-close from an older show
    PressCapture capture_;  // presses a full-screen ad took
};

}  // namespace hh
