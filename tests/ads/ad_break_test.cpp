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

    explicit BreakWorld(bool reachable = true, bool withAds = false) {
        e.app().setInternetReachable(reachable);
        if (withAds) {
            initialize();
            run(0.2f);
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

}  // namespace
}  // namespace test
}  // namespace hh
