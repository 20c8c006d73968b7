// Every way out of the game, and the ad test panel, stand behind the parental
// gate: nothing opens unanswered or on a wrong key, exactly one thing on the
// right answer.
#include <gtest/gtest.h>

#include <functional>

#include "ads/mob_ads_network.h"
#include "platform/overlay/parental_gate.h"
#include "platform/rating/rating_popup.h"
#include "support/headless_game.h"

namespace hh::test {
namespace {

struct WayOut {
    const char* name;
    const char* scene;
    std::function<void(HeadlessGame&)> ask;    // the child's press that leads out
    std::function<int(HeadlessGame&)> opened;  // what came out of the game so far
};

void menuReady(HeadlessGame& g) {
    g.press("acceptbtn");
    g.run(0.2f);
    g.press("okbtn");
    g.run(4.5f);
}

int urls(HeadlessGame& g) { return static_cast<int>(g.urls().size()); }

const WayOut kWays[] = {
    {"menu rate", "Scene1", [](HeadlessGame& g) { menuReady(g); g.press("rate"); }, urls},
    {"policy link", "Scene1", [](HeadlessGame& g) { g.run(0.2f); g.press("policylink"); },
     [](HeadlessGame& g) {
         GameObject* p = g.engine().findAny("PolicyPanel");
         return p && p->activeInHierarchy() ? 1 : 0;
     }},
    {"RateUs", "Scene2", [](HeadlessGame&) { MobAdsNetwork::instance->RateUs(); }, urls},
    {"rating star", "Scene2",
     [](HeadlessGame& g) {
         g->rating().show();
         g.frames(1);
         g.press("rating-star-5");
     },
     urls},
    {"ad test panel", "AdTest", [](HeadlessGame& g) { g.run(0.2f); },
     [](HeadlessGame& g) {
         g.press("initbtn");
         g.run(1);
         return MobAdsNetwork::instance->initialized ? 1 : 0;
     }},
};

TEST(WaysOut, OnlyTheRightAnswerOpensAndThenExactlyOnce) {
    for (const WayOut& w : kWays)
        for (const char* answer : {"none", "wrong", "close", "right"}) {
            SCOPED_TRACE(std::string(w.name) + ", " + answer);
            HeadlessGame g;
            ASSERT_TRUE(g.load(w.scene));
            w.ask(g);
            g.run(0.2f);
            ParentalGate& gate = g->gate();
            ASSERT_TRUE(gate.isOpen());
            if (std::string(answer) == "wrong") {
                // Two right keys, then one that is not the third.
                g.press("gate-next");
                g.press("gate-next");
                int bad = gate.wanted()[2] % 9 + 1;
                g.press("gate-" + std::to_string(bad));
                EXPECT_FALSE(gate.isOpen());
            } else if (std::string(answer) == "close") {
                g.press("gate-close");
            } else if (std::string(answer) == "right") {
                g.answerGate();
            }
            g.run(0.3f);
            if (std::string(answer) != "none") { EXPECT_FALSE(gate.isOpen()); }
            EXPECT_EQ(w.opened(g), std::string(answer) == "right" ? 1 : 0);
        }
}

TEST(WaysOut, WithTheGateOffTheyOpenAtOnceAsTheAdTestBuildNeeds) {
    for (const WayOut& w : kWays) {
        SCOPED_TRACE(w.name);
        HeadlessGame g;
        g->app().settings.parentalGate = false;
        ASSERT_TRUE(g.load(w.scene));
        w.ask(g);
        g.run(0.3f);
        EXPECT_FALSE(g->gate().isOpen());
        EXPECT_EQ(w.opened(g), 1);
    }
}

}  // namespace
}  // namespace hh::test
