/*
 * Drives the ad manager and the ad test panel against the simulated network, then checks the
 * requests, log lines, trace and screen state that result. Each test builds its own world, where
 * an answer takes 0.1 s, a full-screen ad closes itself after 2 s and a reward needs 1 s of
 * watching; the run lengths are picked around those times. A call on the manager or panel takes
 * effect as frames are stepped, and closes and failed loads lead to the next request. Fill,
 * consent and ChildDirected must be set before the call that reads them. The current manager and
 * interstitial are reached through static members, not through the world.
 */
#include "ads/mob_ads_network.h"

#include <gtest/gtest.h>

#include "ads/ads_calling_script.h"
#include "ads/ads_world.h"
#include "platform/overlay/parental_gate.h"
#include "platform/render/sprites.h"

namespace hh::test {
namespace {

TEST(MobAdsNetwork, InitialisationStartsAgainOnlyUntilItHasCompleted) {
    AdsWorld w;
    w.ads->InitializeAds();
    w.ads->InitializeAds();  // before completion: a second start
    // No frame has run since the two calls, so the 0.1 s answer is still outstanding and both
    // starts have reached the network.
    EXPECT_EQ(w.net.initializeCalls(), 2);
    EXPECT_FALSE(w.ads->initialized);
    w.run(0.2f);
    EXPECT_TRUE(w.ads->initialized);
    // Starting twice must not move the rotation: the counter is still 0 and the first interstitial
    // request below uses "A".
    EXPECT_EQ(w.ads->interstitialCounter, 0);
    EXPECT_TRUE(w.net.pauseWhileFullScreen());
    w.ads->InitializeAds();
    EXPECT_EQ(w.net.initializeCalls(), 2);
    EXPECT_EQ(w.units("interstitial").front(), "A");
    EXPECT_FALSE(w.units("banner").empty());
    EXPECT_FALSE(w.units("rewarded").empty());
}

// Treatment for children and the G rating go with the initialisation and with
// every request, with or without consent, and show in the trace.
TEST(MobAdsNetwork, TheInitialisationAndEveryRequestAreChildDirectedAndRatedG) {
    for (int consent : {0, 1}) {
        AdsWorld w;
        std::vector<std::string> trace;
        // Attached before initialize(), or the initialisation's own trace line would be missed and
        // not counted below.
        w.e.addTraceListener([&](std::string_view ev) { trace.emplace_back(ev); });
        w.e.store().setInt("ConsentSet", consent);
        w.initialize();
        w.ads->ShowInterstitial();
        w.run(3);  // closed, and the next one requested
        ASSERT_EQ(w.net.initializations().size(), 1u);
        // The entry can be empty, so it is asserted before the two lines below dereference it.
        ASSERT_TRUE(w.net.initializations()[0]);
        EXPECT_TRUE(w.net.initializations()[0]->childDirected);
        EXPECT_EQ(w.net.initializations()[0]->maxAdContentRating, "G");
        ASSERT_GE(w.units("interstitial").size(), 2u);
        for (const auto& r : w.net.requests()) {
            EXPECT_TRUE(r.request.childDirected) << r.kind;
            EXPECT_EQ(r.request.maxAdContentRating, "G") << r.kind;
            EXPECT_EQ(r.request.extras.count("npa"), 1u) << "never personalised for a child";
        }
        int marked = 0, loads = 0;
        for (const auto& t : trace) {
            // A match at position 0 means the line starts with the text, so the initialisation is
            // counted along with the loads of each ad kind.
            bool isLoad = t.find(" load ") != std::string::npos || t.rfind("ads initialize ", 0) == 0;
            loads += isLoad;
            marked += isLoad && t.find("child-directed=1 max-rating=G") != std::string::npos;
        }
        // Without this lower bound the equality below would also hold for 0 marked out of 0 found,
        // for instance after a change in the trace wording.
        EXPECT_GT(loads, 3);
        EXPECT_EQ(marked, loads);
    }
}

// A child cannot consent to personalised ads: while the game is child-directed
// (the default) the mediation flag is false and every request asks for
// non-personalised ads whatever "ConsentSet" holds, the child's "Yes"
// included. A build that is not child-directed follows the stored answer.
TEST(MobAdsNetwork, RequestsAndTheMediationFlagFollowTheStoredConsentOnlyWhenNotChildDirected) {
    struct Case {
        bool childDirected;
        std::optional<int> stored;
        bool flag;
        bool npa;
    };
    // An absent key and a stored 0 are separate cases that must give the same result. Only the
    // last row, not child-directed with a stored 1, turns the flag on and drops "npa".
    for (Case c : {Case{true, std::nullopt, false, true}, Case{true, 0, false, true}, Case{true, 1, false, true},
                   Case{false, std::nullopt, false, true}, Case{false, 0, false, true}, Case{false, 1, true, false}}) {
        SCOPED_TRACE(std::string(c.childDirected ? "child-directed" : "not child-directed") + ", ConsentSet " +
                     (c.stored ? std::to_string(*c.stored) : "absent"));
        AdsWorld w;
        std::vector<std::string> trace;
        w.e.addTraceListener([&](std::string_view ev) { trace.emplace_back(ev); });
        // Set ahead of initialize(), which sends the mediation flag and makes the first requests.
        w.ads->ChildDirected = c.childDirected;
        if (c.stored) w.e.store().setInt("ConsentSet", *c.stored);
        w.initialize();
        EXPECT_EQ(w.net.mediationConsent(), c.flag);
        EXPECT_NE(std::find(trace.begin(), trace.end(), std::string("ads mediation-consent ") + (c.flag ? "1" : "0")),
                  trace.end());
        // An empty request list would let the loop below pass without checking anything.
        ASSERT_FALSE(w.net.requests().empty());
        for (const auto& r : w.net.requests()) {
            EXPECT_EQ(r.request.keywords, std::vector<std::string>{"game"});
            EXPECT_EQ(r.request.extras.count("npa") == 1, c.npa);
            if (c.npa) { EXPECT_EQ(r.request.extras.at("npa"), "1"); }
        }
        int loads = 0, npa = 0;
        for (const auto& t : trace) {
            bool isLoad = t.find(" load ") != std::string::npos;
            loads += isLoad;
            npa += isLoad && t.find("extras=npa:1") != std::string::npos;
        }
        EXPECT_GE(loads, 3);
        EXPECT_EQ(npa, c.npa ? loads : 0);
    }
    // Not child-directed, a later change reaches the requests, never the flag.
    AdsWorld w;
    w.ads->ChildDirected = false;
    w.initialize();
    // Nothing was stored at initialisation, so the flag went out as false. CreateAdRequest reads
    // the store at each call and sees the new 1, while the flag keeps the value it was given.
    w.e.store().setInt("ConsentSet", 1);
    EXPECT_TRUE(w.ads->CreateAdRequest().extras.empty());
    EXPECT_EQ(w.net.mediationConsent(), false);
}

TEST(MobAdsNetwork, InterstitialsRotateOneStepPerClose) {
    for (auto [ids, want] : {std::pair{std::vector<std::string>{"A", "B", "C"},
                                       std::vector<std::string>{"A", "B", "C", "A", "B", "C"}},
                             std::pair{std::vector<std::string>{"A"}, std::vector<std::string>{"A", "A", "A"}}}) {
        AdsWorld w(ids);
        w.initialize();
        // Initialisation makes the first request and each close one more, so six wanted ids take
        // five passes.
        while (w.units("interstitial").size() < want.size()) {
            // Leaves the test when no ad is loaded; otherwise the loop could wait forever for a
            // request that never comes.
            ASSERT_TRUE(MobAdsNetwork::interstitial->isLoaded());
            w.ads->ShowInterstitial();
            // 2 s until the close and 0.1 s for the answer leave 0.2 s to spare, so the next pass
            // finds an ad loaded.
            w.run(2.3f);  // auto close, then the next one loads
        }
        EXPECT_EQ(w.units("interstitial"), want);
        EXPECT_GE(w.e.log().count("HandleInterstitialClosed event received"), want.size() - 1);
    }
}

TEST(MobAdsNetwork, AnIdPastTheListAdvancesTheRotation) {
    AdsWorld w;
    w.initialize();
    // Index 5 is past the last one, 2. It is not wrapped to 5 % 3 = 2, which would be "C"; the
    // counter steps from 0 to 1 instead and "B" is requested.
    w.ads->LoadInterstitial(5);
    EXPECT_EQ(w.ads->interstitialCounter, 1);
    EXPECT_EQ(w.units("interstitial").back(), "B");
}

TEST(MobAdsNetwork, AnEmptyListLoadsNoInterstitialAndSaysSoOnce) {
    AdsWorld w(std::vector<std::string>{});
    w.initialize();
    EXPECT_TRUE(w.units("interstitial").empty());
    EXPECT_EQ(w.e.log().count("MobAdsNetwork: InterstitialIds is empty, no interstitial loaded"), 1u);
    EXPECT_FALSE(w.units("banner").empty());
    EXPECT_FALSE(w.units("rewarded").empty());
    w.ads->ShowInterstitial();  // nothing to show, nothing said
}

TEST(MobAdsNetwork, FailedLoadsRetryAtOnceThenBackOffUpToAMinuteUntilOneSucceeds) {
    AdsWorld w;
    w.net.setFill(AdFill::offline);
    w.initialize();
    // The nine waits below add up to 183 s and their answers to 0.9 s, so the tenth request comes
    // at about 184 s, inside this run.
    w.run(200);
    // Gaps between requests: the answer delay, plus the wait before the retry.
    std::vector<double> waits = {0, 1, 2, 4, 8, 16, 32, 60, 60};
    for (const std::string kind : {"interstitial", "rewarded"}) {
        auto t = w.times(kind);
        // Nine gaps need ten request times; asserting it keeps t[i + 1] within the vector.
        ASSERT_GE(t.size(), waits.size() + 1) << kind;
        for (size_t i = 0; i < waits.size(); ++i)
            EXPECT_NEAR(t[i + 1] - t[i], 0.1 + waits[i], 0.05) << kind << " retry " << i + 1;
    }
    // A failed load moves the rotation on as a close does, so the fourth request is back at "A".
    auto ids = w.units("interstitial");
    EXPECT_EQ((std::vector<std::string>(ids.begin(), ids.begin() + 4)), (std::vector<std::string>{"A", "B", "C", "A"}));

    // A success resets the wait: the first failure after it retries at once again.
    w.net.setFill(AdFill::fill);
    // The next retry is at most 60 s away and its answer takes 0.1 s more, so 61 s is enough for a
    // success.
    w.run(61);
    ASSERT_TRUE(MobAdsNetwork::interstitial->isLoaded());
    // Changed only once an ad is loaded: that ad can still be shown, and the request after its
    // close is the one that fails.
    w.net.setFill(AdFill::nofill);
    w.ads->ShowInterstitial();
    // The close at 2 s brings a request, which fails at about 2.1 s and is retried at once. The
    // retry fails too, but its 1 s wait ends after this run, so the last two times are exactly
    // that pair.
    w.run(2.5f);
    auto t = w.times("interstitial");
    EXPECT_NEAR(t[t.size() - 1] - t[t.size() - 2], 0.1, 0.05);
    EXPECT_TRUE(w.e.log().contains("HandleInterstitialFailedToLoad event received with message: No fill"));
    EXPECT_TRUE(w.e.log().contains("RewardedAdFailedToLoad event received with message: Network error"));
}

TEST(MobAdsNetwork, BannerShowAndHideAreQuietBeforeItExists) {
    AdsWorld w;
    w.ads->showBanner();
    w.ads->HideBanner();
    w.initialize();
    // The early HideBanner is not remembered: the banner shows once it has loaded, although hiding
    // was the last thing asked for.
    EXPECT_TRUE(w.net.screen().banner);
    EXPECT_TRUE(w.e.log().contains("HandleAdLoaded event received"));
    w.ads->HideBanner();
    EXPECT_FALSE(w.net.screen().banner);
    w.ads->showBanner();
    EXPECT_TRUE(w.net.screen().banner);
}

TEST(MobAdsNetwork, StartLogsThePackageAndADuplicateVanishesBeforeItsStart) {
    {
        // The inner scope ends this world before the next is built, so the two managers never
        // exist side by side.
        AdsWorld w({"A"}, "");
        EXPECT_TRUE(w.e.log().contains("Enter a valid package name in inspector view!"));
    }
    AdsWorld w;
    EXPECT_EQ(w.e.log().count("Package Name IS :com.example.hammerhouse"), 1u);
    GameObject* copy = w.e.createObject("AdsManager");
    auto* dup = copy->addComponent<MobAdsNetwork>();
    dup->PackageName = "x";
    EXPECT_EQ(MobAdsNetwork::instance, w.ads);
    // The duplicate goes away during these frames, so dup must not be used after this line.
    w.run(0.1f);
    EXPECT_EQ(MobAdsNetwork::instance, w.ads);
    EXPECT_EQ(w.e.log().count("Package Name IS :com.example.hammerhouse"), 1u);
    EXPECT_EQ(w.e.findAny("AdsManager"), &w.ads->gameObject());
    EXPECT_TRUE(w.ads->gameObject().dontDestroyOnLoad());
}

TEST(MobAdsNetwork, RateUsOpensTheDetailsLinkWithTheIdentifierEncoded) {
    AdsWorld w;
    std::vector<std::string> urls;
    // Records the links in place of opening them.
    w.e.app().opener = [&](const std::string& a) { urls.push_back(a); };
    w.e.app().settings.applicationIdentifier = "com.x&y=z";
    w.ads->RateUs();
    EXPECT_TRUE(urls.empty()) << "behind the parental gate";
    // The last correct digit opens the link within pressKey itself; no frame is run before the
    // check below.
    for (int k = 0; k < ParentalGate::kDigits; ++k) w.e.gate().pressKey(w.e.gate().wanted()[static_cast<size_t>(k)]);
    ASSERT_EQ(urls.size(), 1u);
    // Unencoded, the "&" would end the id at "com.x" and "y=z" would be read as a second
    // parameter.
    EXPECT_EQ(urls[0], "market://details?id=com.x%26y%3Dz");
}

// ---- the ad test panel -----------------------------------------------------------

struct Panel {
    AdsWorld w;
    AdsCallingScript* p;
    TextMesh* ok;
    TextMesh* bad;
    Panel() {
        w.e.app().settings.parentalGate = false;  // as the ad test build runs
        GameObject* o = w.e.createObject("AdPanel");
        GameObject* s = w.e.createObject("successCount", &o->transform());
        GameObject* f = w.e.createObject("failCount", &o->transform());
        ok = s->addComponent<TextMesh>();
        bad = f->addComponent<TextMesh>();
        p = o->addComponent<AdsCallingScript>();
        p->successCount = s;
        p->failCOunt = f;
        // The first frame comes after both labels are assigned, so the panel never runs a frame
        // without them.
        w.e.frame(AdsWorld::kDt);
    }
};

TEST(AdsCallingScript, RewardedPathsCountSuccessesAndFailures) {
    Panel t;
    t.p->ShowRewardedAd();  // before initialisation: no rewarded ad at all
    EXPECT_EQ(t.p->fails, 1);
    EXPECT_EQ(t.bad->text, "1");

    t.p->InitializeAds();
    EXPECT_EQ(t.ok->text, "0");
    EXPECT_EQ(t.bad->text, "0");
    // Initialisation answers at about 0.1 s and the rewarded load it starts at about 0.2 s, so
    // 0.15 s falls between the two.
    t.w.run(0.15f);  // initialised, the rewarded ad still loading
    t.p->ShowRewardedAd();
    EXPECT_EQ(t.p->fails, 2);
    EXPECT_TRUE(t.w.e.log().contains("Rewarded ad is not ready yet"));

    t.w.run(0.2f);
    // Taken before the show, so that the later checks count only the requests caused by closes.
    size_t loads = t.w.units("rewarded").size();
    t.p->ShowRewardedAd();  // watched to the end
    t.w.run(2.2f);
    EXPECT_EQ(t.p->success, 1);
    EXPECT_EQ(t.ok->text, "1");
    EXPECT_EQ(t.w.units("rewarded").size(), loads + 1) << "a new rewarded ad after the close";
    EXPECT_TRUE(t.w.e.log().contains("RewardedAdClosed event received"));

    // Gives the replacement requested at the close time to load.
    t.w.run(0.2f);
    t.p->ShowRewardedAd();  // closed early: neither count moves
    // Closing at 0.3 s comes before the reward at 1 s, so no success is counted, yet the close
    // still requests a new ad.
    t.w.run(0.3f);
    t.w.net.closeFullScreen();
    t.w.run(0.5f);
    EXPECT_EQ(t.p->success, 1);
    EXPECT_EQ(t.p->fails, 2);
    EXPECT_EQ(t.w.units("rewarded").size(), loads + 2);

    t.p->InitializeAds();  // labels back to 0, counts kept
    EXPECT_EQ(t.ok->text, "0");
    t.p->ShowRewardedAd();
    t.w.run(2.2f);
    // The label jumps from 0 to 2 because it is written from the kept count, which was 1.
    EXPECT_EQ(t.ok->text, "2");
}

TEST(AdsCallingScript, ARewardedAdThatCannotShowCountsAFailureAndReloads) {
    Panel t;
    t.p->InitializeAds();
    t.w.run(0.3f);
    t.p->ShowIntersitial();  // covers the screen, so the rewarded ad cannot show
    size_t loads = t.w.units("rewarded").size();
    t.p->ShowRewardedAd();
    // Far shorter than the interstitial's 2 s, so the screen stays covered while the failure is
    // reported and the replacement is requested.
    t.w.run(0.1f);
    EXPECT_EQ(t.p->fails, 1);
    EXPECT_EQ(t.w.units("rewarded").size(), loads + 1);
    EXPECT_TRUE(t.w.e.log().contains("RewardedAdFailedToShow event received with message: Ad not ready"));
}

}  // namespace
}  // namespace hh::test
