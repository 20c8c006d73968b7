/*
 * Drives the simulated ad network through a real engine, stepping frames by hand and checking what
 * ad handlers, the recorded requests, the screen state and the trace then show. All but the
 * shutdown test build a Net, which ties one engine to its network and keeps the ad trace lines.
 * Each test sets its options first, then creates an ad, attaches handlers, loads it and runs
 * frames, because answers reach the handlers only while frames run. Most delays count engine time,
 * so a test covers seconds without waiting for them; one test switches to the wall clock and has
 * to sleep.
 */
#include "platform/ads/simulated_ad_network.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/engine.h"

namespace hh {
namespace {

constexpr float kDt = 1.f / 60.f;

// The engine is declared before the reference because net is initialised from it. The trace
// listener captures this, so a Net has to stay where it was built; a copy or move would leave the
// listener writing to the old object.
struct Net {
    Engine e;
    SimulatedAdNetwork& net = *SimulatedAdNetwork::of(e);
    std::vector<std::string> trace;
    Net() {
        // Other parts of the engine may trace too, so only events that begin with "ads " are kept
        // for traced() to search.
        e.addTraceListener([this](std::string_view ev) {
            if (ev.substr(0, 4) == "ads ") trace.emplace_back(ev);
        });
    }
    // Steps whole frames, rounded to the nearest count: 0.45 s is 27 frames and 0.1 s is 6.
    // Without the added half, a quotient just under 27 would be cut to 26.
    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) e.frame(kDt);
    }
    bool traced(const std::string& s) const { return std::find(trace.begin(), trace.end(), s) != trace.end(); }
};

// Built anew at each call, so comparing the recorded request with a second one checks contents and
// not identity.
AdRequest npaRequest() { return AdRequestBuilder().addKeyword("game").addExtra("npa", "1").build(); }

TEST(SimulatedAdNetwork, AnswersOnTheFrameThreadAfterItsDelayAndRecordsTheRequest) {
    Net n;
    n.net.options().answerDelay = 0.5f;
    auto ad = n.net.createInterstitial("unit-a");
    int loaded = 0;
    std::thread::id where;
    ad->events.loaded = [&] {
        ++loaded;
        where = std::this_thread::get_id();
    };
    n.e.frame(kDt);
    ad->load(npaRequest());
    // 27 frames make 0.45 s, just short of the 0.5 s delay; the 6 frames run afterwards reach 0.55
    // s. The two checks pin the answer between those times.
    n.run(0.45f);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(ad->isLoaded());
    n.run(0.1f);
    EXPECT_EQ(loaded, 1);
    // Handlers touch game state without locks, so the answer must arrive on the thread that steps
    // the frames, even when another thread did the waiting.
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_TRUE(ad->isLoaded());
    ASSERT_EQ(n.net.requests().size(), 1u);
    EXPECT_EQ(n.net.requests()[0].kind, "interstitial");
    EXPECT_EQ(n.net.requests()[0].unitId, "unit-a");
    EXPECT_EQ(n.net.requests()[0].request, npaRequest());
    EXPECT_TRUE(n.traced("ads interstitial create unit-a"));
    EXPECT_TRUE(n.traced("ads interstitial load unit-a keywords=game extras=npa:1"));
    EXPECT_TRUE(n.traced("ads interstitial loaded unit-a"));
}

TEST(SimulatedAdNetwork, NoFillAndOfflineFailWithTheirMessage) {
    for (auto [fill, message] : {std::pair{AdFill::nofill, "No fill"}, std::pair{AdFill::offline, "Network error"}}) {
        Net n;
        n.net.setFill(fill);
        auto ad = n.net.createRewarded("r");
        std::string got;
        ad->events.failedToLoad = [&](const std::string& m) { got = m; };
        ad->load(AdRequest{});
        n.run(1);
        EXPECT_EQ(got, message);
        EXPECT_FALSE(ad->isLoaded());
    }
    EXPECT_EQ(adFillFromName("nofill"), AdFill::nofill);
    EXPECT_FALSE(adFillFromName("sometimes").has_value());
    Net n;
    EXPECT_TRUE(configureSimulatedAds(n.e, "offline"));
    EXPECT_EQ(n.net.options().fill, AdFill::offline);
    // An unknown name is refused and leaves the fill as it was, so offline from the call before
    // still stands.
    EXPECT_FALSE(configureSimulatedAds(n.e, "maybe"));
    EXPECT_EQ(n.net.options().fill, AdFill::offline);
}

TEST(SimulatedAdNetwork, InitialisationCompletesOnceAndRecordsConsentAndPause) {
    Net n;
    int done = 0;
    n.net.setMediationConsent(false);
    n.net.initialize([&] { ++done; });
    // Nothing after 18 frames and done by 36, so completion falls between 0.3 and 0.6 s of engine
    // time.
    n.run(0.3f);
    EXPECT_EQ(done, 0);
    n.run(0.3f);
    EXPECT_EQ(done, 1);
    n.net.setPauseWhileFullScreen(true);
    EXPECT_EQ(n.net.mediationConsent(), false);
    EXPECT_TRUE(n.net.pauseWhileFullScreen());
    EXPECT_TRUE(n.traced("ads initialized"));
    EXPECT_TRUE(n.traced("ads mediation-consent 0"));
}

TEST(SimulatedAdNetwork, ShownAdsCloseByThemselvesAndRewardOnlyWhenWatchedLongEnough) {
    struct Case {
        float autoClose;
        bool pressClose;
        bool earned;
    };
    // The reward is due 1 s after showing. Closing by itself at 2 s comes after that and earns it;
    // closing at 0.5 s comes too early. With -1 the ad doesn't close by itself, and the press at
    // about 0.2 s ends it unrewarded.
    for (Case c : {Case{2, false, true}, Case{0.5f, false, false}, Case{-1, true, false}}) {
        Net n;
        n.net.options().answerDelay = 0;
        n.net.options().autoCloseAfter = c.autoClose;
        n.net.options().rewardAfter = 1;
        n.net.options().closeButtonAfter = 0;  // so that it can be closed before the reward
        auto ad = n.net.createRewarded("r");
        std::vector<std::string> got;
        ad->events.opening = [&] { got.push_back("opening"); };
        ad->events.earnedReward = [&](const RewardItem&) { got.push_back("earned"); };
        ad->events.closed = [&] { got.push_back("closed"); };
        ad->load(AdRequest{});
        n.run(0.1f);
        ASSERT_TRUE(ad->isLoaded());
        ad->show();
        EXPECT_EQ(n.net.screen().fullScreen, AdsScreen::FullScreen::rewarded);
        EXPECT_FALSE(ad->isLoaded()) << "an ad shows once";
        n.run(0.2f);
        if (c.pressClose) {
            // Positions on the ad screen are fractions of its size, so the first press lands in
            // the middle, away from the close button, and is swallowed without closing anything.
            AdsScreen s = n.net.screen();
            EXPECT_TRUE(n.net.press({0.5f, 0.5f})) << "a full-screen ad takes every press";
            EXPECT_EQ(n.net.screen().fullScreen, AdsScreen::FullScreen::rewarded);
            EXPECT_TRUE(n.net.press(s.closeCenter));
        }
        n.run(3);
        EXPECT_EQ(n.net.screen().fullScreen, AdsScreen::FullScreen::none);
        // The order matters as well as the content: a reward has to be reported before the close.
        std::vector<std::string> want = {"opening"};
        if (c.earned) want.push_back("earned");
        want.push_back("closed");
        EXPECT_EQ(got, want) << "auto close " << c.autoClose;
    }
}

TEST(SimulatedAdNetwork, AFullScreenAdTakesThePressesMeantForTheGameUntilItsCloseButton) {
    Net n;
    n.net.options().answerDelay = 0;
    // With no automatic close, only the close button can end this ad, so the final state proves
    // that the press worked.
    n.net.options().autoCloseAfter = -1;
    auto ad = n.net.createInterstitial("i");
    ad->load(AdRequest{});
    n.run(0.1f);
    ad->show();
    Vec2 size = n.e.screenSize();
    // Sends a whole press, down in one frame and up in the next, and returns whether the game saw
    // it. The button is read between the two frames, while the down event is still current.
    auto press = [&](Vec2 at) {
        n.e.frame(kDt, {{InputEvent::Kind::pointer, 0, PointerPhase::began, at}});
        bool seen = n.e.input().mouseButtonDown();
        n.e.frame(kDt, {{InputEvent::Kind::pointer, 0, PointerPhase::ended, at}});
        return seen;
    };
    EXPECT_FALSE(press({size.x / 2, size.y / 2})) << "the game must not see a press on the ad";
    EXPECT_EQ(n.net.screen().fullScreen, AdsScreen::FullScreen::interstitial);
    AdsScreen s = n.net.screen();
    EXPECT_FALSE(s.closeShown);
    EXPECT_FALSE(press({s.closeCenter.x * size.x, s.closeCenter.y * size.y})) << "taken, though not yet shown";
    EXPECT_EQ(n.net.screen().fullScreen, AdsScreen::FullScreen::interstitial);
    n.run(1);
    // The earlier s is a snapshot, so the screen is read again now that the button has had a
    // second to appear.
    s = n.net.screen();
    EXPECT_FALSE(press({s.closeCenter.x * size.x, s.closeCenter.y * size.y}));
    n.run(0.1f);
    EXPECT_EQ(n.net.screen().fullScreen, AdsScreen::FullScreen::none);
    EXPECT_TRUE(n.traced("ads interstitial close-button i"));
    EXPECT_TRUE(n.traced("ads interstitial closed i"));
    EXPECT_TRUE(press({size.x / 2, size.y / 2})) << "with the ad gone the game has its presses back";
}

TEST(SimulatedAdNetwork, BannerShowsOnceLoadedAndHidesAndDestroyedAdsStaySilent) {
    Net n;
    n.net.options().answerDelay = 0.2f;
    auto b = n.net.createBanner("b", AdSize::smartBanner, AdPosition::top);
    b->load(AdRequest{});
    EXPECT_FALSE(n.net.screen().banner);
    n.run(0.3f);
    EXPECT_TRUE(n.net.screen().banner) << "a banner shows itself when loaded";
    b->hide();
    EXPECT_FALSE(n.net.screen().banner);
    b->show();
    EXPECT_TRUE(n.net.screen().banner);

    auto i = n.net.createInterstitial("i");
    int calls = 0;
    i->events.loaded = [&] { ++calls; };
    i->events.failedToLoad = [&](const std::string&) { ++calls; };
    i->load(AdRequest{});
    // Destroyed while its answer is still pending. The 0.5 s run goes well past the 0.2 s delay,
    // so a late answer of either kind would be counted.
    i->destroy();
    n.run(0.5f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(n.traced("ads banner create b smart top"));
}

TEST(SimulatedAdNetwork, AHandlerMayDetachItselfAndAnswersToItWaitForTheNextFrame) {
    Net n;
    n.net.options().answerDelay = 0;
    n.net.setFill(AdFill::nofill);
    auto ad = n.net.createInterstitial("i");
    int failures = 0;
    // Clearing events replaces the function that is still running, and the next line still uses
    // its captures, so the network must keep the callable alive until it returns.
    ad->events.failedToLoad = [&](const std::string&) {
        ++failures;
        ad->events = {};        // detaches the running handler
        ad->load(AdRequest{});  // answered at the earliest in the next frame
    };
    ad->load(AdRequest{});
    n.e.frame(kDt);
    EXPECT_EQ(failures, 1);
    n.e.frame(kDt);
    // The second load also fails, but no handler is left to count it; the two recorded requests
    // show that it was made.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(n.net.requests().size(), 2u);
}

TEST(SimulatedAdNetwork, WallClockModeSleepsOnItsThread) {
    Net n;
    n.net.options().engineClock = false;
    n.net.options().answerDelay = 0.05f;
    auto ad = n.net.createInterstitial("i");
    bool loaded = false;
    ad->events.loaded = [&] { loaded = true; };
    ad->load(AdRequest{});
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Real time has to pass here, yet the answer is still handed over by a frame, so the loop does
    // both. It ends as soon as the ad loads, and the 5 s limit only stops a broken run from
    // hanging.
    while (!loaded && std::chrono::steady_clock::now() < until) {
        n.e.frame(kDt);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(loaded);
}

TEST(SimulatedAdNetwork, WithoutAThreadTheHandOverAnswersAfterTheSameDelay) {
    Net n;
    n.net.options().useThread = false;
    n.net.options().answerDelay = 0.5f;
    n.net.setFill(AdFill::nofill);
    auto ad = n.net.createInterstitial("i");
    int failed = 0;
    ad->events.failedToLoad = [&](const std::string&) { ++failed; };
    ad->load(AdRequest{});
    // The same 27 and 33 frames as in the threaded test, so both ways of waiting are held to one
    // timing.
    n.run(0.45f);
    EXPECT_EQ(failed, 0);
    n.run(0.1f);
    EXPECT_EQ(failed, 1);
}

TEST(SimulatedAdNetwork, ShutsDownWithWorkPending) {
    for (bool engineClock : {true, false}) {
        Engine e;
        auto& net = *SimulatedAdNetwork::of(e);
        net.options().engineClock = engineClock;
        // Far longer than the test should take: a shutdown that waited for the answer would stall
        // 30 s on each pass, under either clock.
        net.options().answerDelay = 30;
        auto ad = net.createInterstitial("i");
        ad->events.loaded = [] { ADD_FAILURE() << "delivered after shutdown"; };
        ad->load(AdRequest{});
        e.frame(kDt);
    }  // joins the thread without waiting out the delay
}

}  // namespace
}  // namespace hh
