#include "platform/rating/rating_popup.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace hh {
namespace {

TEST(RatingPopup, ShowsForAWhileAndCountsEventsInTheTrace) {
    Engine e;
    std::vector<std::string> trace;
    e.addTraceListener([&](std::string_view ev) { trace.emplace_back(ev); });
    RatingPopup& r = e.rating();
    EXPECT_FALSE(r.visible());
    r.show();
    EXPECT_TRUE(r.visible());
    for (int i = 0; i < 60 * 3; ++i) e.frame(1.f / 60);
    EXPECT_TRUE(r.visible());
    for (int i = 0; i < 60 * 2; ++i) e.frame(1.f / 60);
    EXPECT_FALSE(r.visible());
    EXPECT_TRUE(r.shown());
    r.reportCustomEvent();
    r.reportCustomEvent("level");
    EXPECT_EQ(r.customEvents(), 2);
    EXPECT_EQ(trace, (std::vector<std::string>{"rating show", "rating event", "rating event level"}));
}

}  // namespace
}  // namespace hh
