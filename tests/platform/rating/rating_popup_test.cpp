/*
 * Drives a whole engine frame by frame to check the rating popup: its timeout, the presses it
 * keeps from the game, and the path from a star through the parental gate to the store address.
 * The helper struct feeds in pointer events and records trace lines and opened addresses. Buttons
 * are found by name, after a frame has run since show().
 */
#include "platform/rating/rating_popup.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/overlay/overlay_items.h"
#include "platform/overlay/parental_gate.h"

namespace hh {
namespace {

constexpr float kDt = 1.f / 60;

struct World {
    Engine e;
    std::vector<std::string> trace, urls;
    World() {
        e.addTraceListener([this](std::string_view ev) { trace.emplace_back(ev); });
        e.app().opener = [this](const std::string& a) { urls.push_back(a); };
    }
    void run(float s) {
        // Adding 0.5 rounds to the nearest frame: 9.8 s gives 588 frames even if the float
        // quotient lands just below that.
        for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) e.frame(kDt);
    }
    /// A press at a screen point; true when the game saw it.
    bool press(Vec2 at) {
        e.frame(kDt, {{InputEvent::Kind::pointer, 0, PointerPhase::began, at}});
        // Read between the two frames, while the press is still this frame's news.
        bool seen = e.input().mouseButtonDown();
        e.frame(kDt, {{InputEvent::Kind::pointer, 0, PointerPhase::ended, at}});
        return seen;
    }
    // An absent button gives a point off the screen, so the press hits nothing.
    Vec2 button(const char* name) { return overlayButton(e, name, e.screenSize()).value_or(Vec2{-1, -1}); }
};

TEST(RatingPopup, StaysTenSecondsUntouchedAndCountsEventsInTheTrace) {
    World w;
    RatingPopup& r = w.e.rating();
    EXPECT_FALSE(r.visible());
    r.show();
    w.run(9.8f);
    EXPECT_TRUE(r.visible());
    // 588 + 24 frames make 10.2 s, so the two checks lie 0.2 s either side of ten seconds.
    w.run(0.4f);
    EXPECT_FALSE(r.visible());
    EXPECT_TRUE(r.shown());
    r.reportCustomEvent();
    r.reportCustomEvent("level");
    EXPECT_EQ(r.customEvents(), 2);
    EXPECT_EQ(w.trace, (std::vector<std::string>{"rating show", "rating event", "rating event level"}));
}

TEST(RatingPopup, TakesOnlyPressesOnItsCardAndItsCloseButtonClosesIt) {
    World w;
    w.e.rating().show();
    w.e.frame(kDt);
    EXPECT_TRUE(w.press({20, 20})) << "beside the card the scene has its presses";
    EXPECT_FALSE(w.press(RatingPopup::layout(w.e.screenSize()).title.center));
    EXPECT_TRUE(w.e.rating().visible());
    EXPECT_FALSE(w.press(w.button("rating-close")));
    EXPECT_FALSE(w.e.rating().visible());
    EXPECT_TRUE(w.urls.empty());
    EXPECT_FALSE(w.e.gate().isOpen());
}

TEST(RatingPopup, AStarAsksTheGateAndOnlyARightAnswerOpensTheStore) {
    for (bool right : {false, true}) {
        World w;
        // The space shows that the identifier is escaped: it arrives as %20.
        w.e.app().settings.applicationIdentifier = "a b";
        w.e.rating().show();
        w.e.frame(kDt);
        w.press(w.button("rating-star-4"));
        EXPECT_EQ(w.e.rating().lastStar(), 4);
        EXPECT_FALSE(w.e.rating().visible());
        ASSERT_TRUE(w.e.gate().isOpen());
        EXPECT_TRUE(w.urls.empty());
        if (right) {
            for (int k = 0; k < ParentalGate::kDigits; ++k) w.press(w.button("gate-next"));
        } else {
            // Differs from the wanted digit and stays within 1 to 9: 3 gives 4, 9 gives 1, 0 gives
            // 1.
            int wrong = w.e.gate().wanted()[0] % 9 + 1;
            w.press(w.button(("gate-" + std::to_string(wrong)).c_str()));
        }
        EXPECT_FALSE(w.e.gate().isOpen());
        w.run(0.2f);
        EXPECT_EQ(w.urls, right ? std::vector<std::string>{"https://play.google.com/store/apps/details?id=a%20b"}
                                : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace hh
