// The ad test scene as a tester uses it: its buttons drive the surviving manager.
#include <gtest/gtest.h>

#include "ads/mob_ads_network.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/overlay/parental_gate.h"
#include "platform/render/sprites.h"
#include "support/headless_game.h"

namespace hh::test {
namespace {

std::string label(HeadlessGame& g, const char* name) {
    GameObject* o = g.find(name);
    auto* t = o ? o->getComponent<TextMesh>() : nullptr;
    return t ? t->text : "<none>";
}

TEST(AdTestScene, ButtonsReachTheSurvivingManagerAndTheCountsShow) {
    HeadlessGame g;
    g.load("AdTest");
    EXPECT_EQ(g->activeBuildIndex(), 14);
    MobAdsNetwork* first = MobAdsNetwork::instance;
    g.run(0.1f);
    EXPECT_EQ(MobAdsNetwork::instance, first) << "the scene's own manager is a duplicate";
    auto* net = SimulatedAdNetwork::of(g.engine());
    // Full-screen ads close by themselves after 2 s, so the 2.5 s run further down outlasts the
    // rewarded ad and its success is counted before the label is read.
    net->options().autoCloseAfter = 2;
    EXPECT_TRUE(g->gate().isOpen()) << "the panel is behind the parental gate";
    g.answerGate();

    g.press("rewardbtn");  // before initialisation
    g.run(0.3f);
    EXPECT_EQ(label(g, "failCount"), "1");
    g.press("initbtn");
    g.run(1.5f);
    // Initialising puts the label back to 0 after the early failure had made it 1.
    EXPECT_EQ(label(g, "failCount"), "0");
    EXPECT_TRUE(first->initialized);
    EXPECT_TRUE(net->screen().banner);
    g.press("hidebannerbtn");
    g.run(0.3f);
    EXPECT_FALSE(net->screen().banner);
    g.press("showbannerbtn");
    g.run(0.3f);
    EXPECT_TRUE(net->screen().banner);

    g.press("rewardbtn");
    g.run(0.3f);
    EXPECT_EQ(net->screen().fullScreen, AdsScreen::FullScreen::rewarded);
    g.run(2.5f);
    EXPECT_EQ(label(g, "successCount"), "1");

    g.run(1);
    g.press("interbtn");
    g.run(0.3f);
    EXPECT_EQ(net->screen().fullScreen, AdsScreen::FullScreen::interstitial);
    // Had this press reached the panel, the failure label would have moved from 0; reading 0
    // afterwards shows that the interstitial took the touch.
    g.press("rewardbtn");  // lands on the ad, not on the panel
    g.run(0.3f);
    EXPECT_EQ(label(g, "failCount"), "0");
}

}  // namespace
}  // namespace hh::test
