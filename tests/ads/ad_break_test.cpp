#include "ads/ad_break.h"

#include <gtest/gtest.h>

#include "ads/ads_world.h"
#include "platform/render/sprites.h"

namespace hh {

// A scene script with nothing but the break, as s4, s6 and Minigame carry it.
class BreakScene : public Script, public AdBreak {
    HH_COMPONENT(BreakScene)
public:
    int followUps = 0;
    uint64_t endFrame = 0;
    void awake() override { adBreakCheckInternet(*this); }
    void start() override { adBreakStart(*this); }
    void update() override {
        adBreakUpdate(*this, [this] {
            ++followUps;
            endFrame = engine().time().frameCount;
        });
    }
};
HH_MESSAGES(BreakScene)
HH_FIELDS(BreakScene)

namespace test {
namespace {

struct BreakWorld : AdsWorld {
    BreakScene* scene = nullptr;
    GameObject* overlay;
    SpriteRenderer* bar;
    uint64_t startFrame = 0;

    /// `played`: seconds of real time before the break, the first interstitial waits for 120.
    explicit BreakWorld(bool reachable = true, bool withAds = false, float played = 120) {
        e.app().setInternetReachable(reachable);
        if (withAds) {
            initialize();
            run(played);
        }
        overlay = e.createObject("LoadingObj");
        overlay->setActive(false);
        GameObject* b = e.createObject("bar", &overlay->transform());
        bar = b->addComponent<SpriteRenderer>();
        bar->size = {2, 0.25f};
        GameObject* withAd = e.createObject("LoadingAd", &overlay->transform());
        GameObject* without = e.createObject("Loading", &overlay->transform());
        e.beginBuild();
        scene = e.createObject("Scene4")->addComponent<BreakScene>();
        scene->Obj = overlay;
        scene->bar = b;
        scene->LoadingAd = withAd;
        scene->Loading = without;
        e.endBuild();
        startFrame = e.time().frameCount + 1;
    }
    bool shown(const char* name) { return e.findAny(name)->activeSelf(); }
};

TEST(AdBreak, EndsOnTheFirstFrameWhoseWidthIsPastTheLimit) {
    for (float scale : {1.f, 2.f}) {
        BreakWorld w;
        w.e.setTimeScale(scale);
        w.e.frame(AdsWorld::kDt);
        EXPECT_TRUE(w.overlay->activeSelf());
        EXPECT_TRUE(w.scene->isOk);
        EXPECT_NEAR(w.bar->size.x, AdsWorld::kDt * scale, 1e-6) << "emptied at start, then one growth";
        EXPECT_EQ(w.bar->size.y, 0.25f);
        w.run(5);
        // Width before frame k is (k - 1) * step; the break ends once that exceeds 3.76.
        int step = scale == 1 ? 226 : 113;
        EXPECT_EQ(w.scene->endFrame - w.startFrame + 1, static_cast<uint64_t>(step + 1)) << "time scale " << scale;
        EXPECT_EQ(w.scene->followUps, 1);
        EXPECT_FALSE(w.scene->isOk);
        EXPECT_FALSE(w.overlay->activeSelf());
        EXPECT_EQ(w.e.log().count("progress bar working.."), static_cast<size_t>(step + 1));
        EXPECT_EQ(w.e.log().count("in else"), 1u);
        // "in else" comes right after the last "progress bar working..".
        const auto& lines = w.e.log().lines();
        auto it = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.second == "in else"; });
        ASSERT_NE(it, lines.begin());
        EXPECT_EQ(std::prev(it)->second, "progress bar working..");
    }
}

TEST(AdBreak, AWidthOfExactlyTheLimitStillGrows) {
    BreakWorld w;
    w.e.frame(AdsWorld::kDt);
    w.bar->size = {3.76f, 0.25f};
    w.e.frame(AdsWorld::kDt);
    EXPECT_TRUE(w.scene->isOk);
    EXPECT_GT(w.bar->size.x, 3.76f);
    w.e.frame(AdsWorld::kDt);
    EXPECT_FALSE(w.scene->isOk);
}

TEST(AdBreak, TheOverlayVariantIsChosenOnceByReachability) {
    for (bool reachable : {true, false}) {
        BreakWorld w(reachable);
        EXPECT_EQ(w.shown("LoadingAd"), reachable);
        EXPECT_EQ(w.shown("Loading"), !reachable);
        EXPECT_EQ(w.e.log().count(reachable ? "internet available!" : "Error. Check internet connection!"), 1u);
        w.e.app().setInternetReachable(!reachable);  // a change during the break changes nothing
        w.run(1);
        EXPECT_EQ(w.shown("LoadingAd"), reachable);
        EXPECT_EQ(w.shown("Loading"), !reachable);
    }
}

TEST(AdBreak, ShowsALoadedInterstitialWhenItEndsAndGoesOnWithoutOne) {
    BreakWorld with(true, true);
    with.run(4);
    EXPECT_EQ(with.net.screen().fullScreen, AdsScreen::FullScreen::interstitial);
    EXPECT_EQ(with.scene->followUps, 1);

    BreakWorld without(false, false);
    without.run(4);
    EXPECT_EQ(without.net.screen().fullScreen, AdsScreen::FullScreen::none);
    EXPECT_EQ(without.scene->followUps, 1);
}

// Issue 22: a child-directed game shows no ad on every retry. An ad break
// within InterstitialGapSeconds (real time) of the last interstitial goes on
// as after a no-fill; the first break after the gap shows one again.
TEST(AdBreak, NoInterstitialWithinTheGapAfterTheLastOneAndOneAgainAfterIt) {
    BreakWorld w(true, true);
    EXPECT_EQ(w.ads->InterstitialGapSeconds, 120);  // the sample default
    w.e.setTimeScale(3);                            // the runner's jumps do not shorten the gap
    double shown = -1;
    auto breakShows = [&] {
        w.scene->adBreakStart(*w.scene);  // the next scene's break, as a replay brings it
        int before = w.scene->followUps;
        bool seen = false;
        for (int i = 0; i < 60 * 6; ++i) {
            w.e.frame(AdsWorld::kDt);
            if (w.net.screen().fullScreen == AdsScreen::FullScreen::interstitial) {
                if (!seen) shown = w.e.time().realtime;
                seen = true;
            }
        }
        EXPECT_EQ(w.scene->followUps, before + 1);
        EXPECT_FALSE(w.scene->isOk);
        EXPECT_FALSE(w.overlay->activeSelf());
        return seen;
    };
    ASSERT_TRUE(breakShows());
    double first = shown;
    w.run(3);  // closed by itself; the next one loaded
    ASSERT_TRUE(MobAdsNetwork::interstitial && MobAdsNetwork::interstitial->isLoaded());
    // Quick retries: each break within the gap shows nothing though one is loaded.
    for (int retry = 0; retry < 5; ++retry) {
        SCOPED_TRACE(retry);
        EXPECT_FALSE(breakShows());
        EXPECT_TRUE(MobAdsNetwork::interstitial->isLoaded());
    }
    EXPECT_EQ(w.e.log().count("in else"), 6u);
    bool said = false;
    for (const auto& [level, line] : w.e.log().lines())
        if (line.rfind("no interstitial: the last one was ", 0) == 0) said = true;
    EXPECT_TRUE(said);
    // Just inside the gap: still none; past it: one again.
    w.run(static_cast<float>(first + 120 - w.e.time().realtime - 1.5));
    EXPECT_FALSE(breakShows());  // its end comes before the 120 s are up
    w.run(static_cast<float>(first + 120 - w.e.time().realtime));
    EXPECT_TRUE(breakShows());
    EXPECT_GE(shown - first, 120);
}

// No full-screen ad before the child has played: a break within the gap after
// the game's start shows none though one is loaded, and goes on as after a
// no-fill, its bar running its whole length.
TEST(AdBreak, NoInterstitialWithinTheGapAfterTheGameStarts) {
    BreakWorld w(true, true, 0.2f);
    ASSERT_TRUE(MobAdsNetwork::interstitial && MobAdsNetwork::interstitial->isLoaded());
    w.run(5);
    EXPECT_EQ(w.net.screen().fullScreen, AdsScreen::FullScreen::none);
    EXPECT_EQ(w.scene->followUps, 1);
    EXPECT_EQ(w.e.log().count("progress bar working.."), 227u) << "the bar runs as ever";
    EXPECT_EQ(w.e.log().count("no interstitial: the game started 4 s ago"), 1u);
    EXPECT_TRUE(MobAdsNetwork::interstitial->isLoaded()) << "kept for the first break after the gap";
    // The first break from 120 s on shows it.
    w.run(static_cast<float>(120 - w.e.time().realtime - 1));
    w.scene->adBreakStart(*w.scene);
    w.run(5);
    EXPECT_EQ(w.net.screen().fullScreen, AdsScreen::FullScreen::interstitial);
}

TEST(AdBreak, AGapOfZeroShowsAnInterstitialAtEveryBreakAndThePanelsShowIsNeverHeldBack) {
    BreakWorld w(true, true);
    w.ads->InterstitialGapSeconds = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        w.scene->adBreakStart(*w.scene);
        w.run(4);
        EXPECT_EQ(w.net.screen().fullScreen, AdsScreen::FullScreen::interstitial);
        w.run(3);
    }
    // The ad test panel's button (a grown-up's, behind the gate) shows one at once.
    w.ads->InterstitialGapSeconds = 120;
    ASSERT_TRUE(MobAdsNetwork::interstitial->isLoaded());
    w.ads->ShowInterstitial();
    w.e.frame(AdsWorld::kDt);
    EXPECT_EQ(w.net.screen().fullScreen, AdsScreen::FullScreen::interstitial);
}

}  // namespace
}  // namespace test
}  // namespace hh
