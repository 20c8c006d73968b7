// The ads SDK the game talks to: initialisation with a completion, the consent
// flag of a mediated network's adapter, ad requests, a banner view, an
// interstitial and a rewarded ad with their notifications, and the option that
// pauses the app while a full-screen ad covers it.
//
// Every notification and the initialisation completion are delivered on the
// frame thread (handed over through Engine::post); a handler set to empty is
// detached. Ads are shared handles: the SDK keeps a shown ad alive until it has
// told its last notification, even after the game dropped it.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace hh {

struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
    bool childDirected = false;          ///< treat as directed at children
    std::string maxAdContentRating;      ///< "G", "PG", "T", "MA"; "" unset
    friend bool operator==(const AdRequest&, const AdRequest&) = default;
};

/// What holds for every request of the app, set before the initialisation.
struct AdRequestConfiguration {
    bool childDirected = true;
    std::string maxAdContentRating = "G";
};

class AdRequestBuilder {
public:
    AdRequestBuilder& addKeyword(std::string k) {
        r_.keywords.push_back(std::move(k));
        return *this;
    }
    AdRequestBuilder& addExtra(std::string key, std::string value) {
        r_.extras[std::move(key)] = std::move(value);
        return *this;
    }
    AdRequestBuilder& tagForChildDirectedTreatment(bool on) {
        r_.childDirected = on;
        return *this;
    }
    AdRequestBuilder& setMaxAdContentRating(std::string rating) {
        r_.maxAdContentRating = std::move(rating);
        return *this;
    }
    AdRequest build() const { return r_; }

private:
    AdRequest r_;
};

/// Banner sizes; smartBanner is the full screen width, height chosen by the SDK.
enum class AdSize { banner, smartBanner };
enum class AdPosition { top, bottom };

/// Handlers of the five banner / interstitial notifications.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leftApplication;
};

struct RewardItem {
    std::string type = "coins";
    double amount = 1;
};

/// Handlers of the six rewarded-ad notifications.
struct RewardedEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const std::string& message)> failedToShow;
    std::function<void(const RewardItem&)> earnedReward;
    std::function<void()> closed;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    AdEvents events;
    /// Displayed by the SDK as soon as it has loaded, without show().
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
    virtual const std::string& unitId() const = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    AdEvents events;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
    virtual const std::string& unitId() const = 0;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    RewardedEvents events;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual const std::string& unitId() const = 0;
};

/// What the SDK currently puts on screen, for the renderer: the banner strip at
/// the top and a full-screen panel marked "Ad" with a close button.
struct AdsScreen {
    bool banner = false;
    enum class FullScreen { none, interstitial, rewarded } fullScreen = FullScreen::none;
    /// Close button of the full-screen panel, as fractions of the screen
    /// (origin bottom left): centre and half size. It answers only once shown.
    Vec2 closeCenter{0.93f, 0.9f};
    Vec2 closeHalfSize{0.04f, 0.06f};
    bool closeShown = true;
    /// Height of the banner strip as a fraction of the screen height.
    float bannerHeight = 0.1f;
};

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    /// Starts initialisation; `completed` runs on the frame thread when done.
    virtual void initialize(std::function<void()> completed) = 0;
    /// The audience and content rating of every request; set before initialize.
    virtual void setRequestConfiguration(const AdRequestConfiguration& /*config*/) {}
    /// Consent for the adapter of the mediated network (read when requests are made).
    virtual void setMediationConsent(bool consent) = 0;
    virtual void setPauseWhileFullScreen(bool on) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
    virtual std::shared_ptr<RewardedAd> createRewarded(const std::string& unitId) = 0;

    virtual AdsScreen screen() const { return {}; }
    /// A press at a screen point (fractions, origin bottom left); true when an
    /// ad took it (a full-screen ad takes every press; its close button closes
    /// it). The banner strip takes none, so nothing of the game hides under it.
    virtual bool press(Vec2 /*screenFraction*/) { return false; }
    /// Takes out of a frame's events the pointer presses an ad on screen
    /// receives (and the rest of those presses), before the game sees them.
    virtual void takePresses(std::vector<InputEvent>& /*events*/, Vec2 /*screenSize*/) {}
};

}  // namespace hh
