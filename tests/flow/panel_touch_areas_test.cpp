// The buttons of the panels and dialogs take a press on an area at least
// 0.174 of the screen's short side on each side (1 cm on a 5.5-inch phone,
// 188 px at 2400 × 1080), however small their picture; where two areas
// overlap, the press goes to the button whose centre is nearer.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/overlay/overlay_items.h"
#include "platform/overlay/parental_gate.h"
#include "platform/physics/collider.h"
#include "platform/rating/rating_popup.h"
#include "platform/render/draw_list.h"
#include "support/headless_game.h"

namespace hh::test {
namespace {

// The shapes run from 4:3 (1024 × 768, ratio 1.33) to 21:9 (2520 × 1080, ratio 2.33), with two
// common ones between them.
const Vec2 kScreens[] = {{2400, 1080}, {1024, 768}, {1280, 720}, {2520, 1080}};

// The result is in pixels: 0.174 × 1080 gives about 187.9, and 0.174 × 768 about 133.6. The short
// side is used, so a wider screen of the same height asks for no larger buttons.
float side(Vec2 screen) { return 0.174f * std::min(screen.x, screen.y); }

TEST(PanelTouchAreas, SceneDialogButtonsAreLargeEnoughAndApartAtEveryShape) {
    // Buttons of one panel, which must not overlap one another.
    const std::vector<std::vector<const char*>> kPanels = {
        {"yesbtn", "nobtn"},
        {"musictoggle", "soundstoggle", "soundclosebtn"},
        {"acceptbtn", "declinebtn", "policylink"},
        {"okbtn"},
        {"policyokbtn"},
    };
    for (Vec2 screen : kScreens) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        HeadlessGame::Setup s;
        s.screenWidth = static_cast<int>(screen.x);
        s.screenHeight = static_cast<int>(screen.y);
        HeadlessGame g(s);
        g.load("Scene1");
        g.run(0.1f);
        // Colliders are measured in world units but the limit is in pixels, so each box is scaled
        // by this factor before it is compared.
        float ppu = currentView(g.engine(), screen).pixelsPerUnit(s.screenHeight);
        for (const auto& panel : kPanels) {
            std::vector<std::pair<Vec2, Vec2>> boxes;
            for (const char* name : panel) {
                GameObject* o = g.engine().findAny(name);
                // This has to be fatal, because the object is dereferenced right after it.
                ASSERT_NE(o, nullptr) << name;
                Vec2 lo, hi;
                o->getComponent<BoxCollider>()->worldBounds(lo, hi);
                EXPECT_GE((hi.x - lo.x) * ppu, side(screen)) << name;
                EXPECT_GE((hi.y - lo.y) * ppu, side(screen)) << name;
                // Each box is compared with those already collected from its own panel, so every
                // pair is tested once. The comparisons are strict: boxes that merely share an edge
                // do not overlap.
                for (const auto& [plo, phi] : boxes)
                    EXPECT_FALSE(lo.x < phi.x && plo.x < hi.x && lo.y < phi.y && plo.y < hi.y) << name << " overlaps";
                boxes.push_back({lo, hi});
            }
        }
    }
}

constexpr float kDt = 1.f / 60;

// A press takes two frames, finger down and finger up at the same point, because began and ended
// are delivered in separate frames.
void press(Engine& e, Vec2 at) {
    e.frame(kDt, {{InputEvent::Kind::pointer, 0, PointerPhase::began, at}});
    e.frame(kDt, {{InputEvent::Kind::pointer, 0, PointerPhase::ended, at}});
}

// Points just inside the area's edges, a side long about the button's centre.
std::vector<Vec2> edges(Vec2 c, Vec2 screen) {
    // One pixel inside the edge, so that rounding cannot push the point out. With a short side of
    // 1080 that is 187.92 / 2 - 1, about 93 pixels from the centre.
    float h = side(screen) / 2 - 1;
    return {{c.x - h, c.y}, {c.x + h, c.y}, {c.x, c.y - h}, {c.x, c.y + h}};
}

TEST(PanelTouchAreas, GateKeysAndCloseTakeAPressAnywhereOnTheirArea) {
    for (Vec2 screen : kScreens) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        Engine e;
        e.setScreenSize(screen);
        ParentalGate& g = e.gate();
        ParentalGate::Layout l = ParentalGate::layout(screen);
        for (size_t i = 0; i < 9; ++i)
            for (Vec2 p : edges(l.keys[i].center, screen)) {
                // The gate is asked anew for every point, so that answered() starts over and the
                // expected 1 can only come from this press.
                g.ask("x", nullptr);
                // The first wanted digit is overwritten with the value on key i, which makes each
                // key the right answer in turn whatever the gate chose. A press that misses the
                // key then leaves answered() short of 1.
                const_cast<std::array<int, ParentalGate::kDigits>&>(g.wanted())[0] = g.keys()[i];
                press(e, p);
                EXPECT_EQ(g.answered(), 1) << "key " << i << " at " << p.x << "," << p.y;
                g.close();
            }
        for (Vec2 p : edges(l.close.center, screen)) {
            g.ask("x", nullptr);
            press(e, p);
            EXPECT_FALSE(g.isOpen()) << "close at " << p.x << "," << p.y;
        }
        // Nine keys with four points each make 36 presses per screen, and none of them may have
        // been taken as a wrong answer.
        EXPECT_EQ(g.wrongAnswers(), 0);
    }
}

TEST(PanelTouchAreas, RatingStarsAndCloseTakeTheirAreasAndTheNearerCentreWinsTheOverlap) {
    for (Vec2 screen : kScreens) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        Engine e;
        e.setScreenSize(screen);
        RatingPopup& r = e.rating();
        RatingPopup::Layout l = RatingPopup::layout(screen);
        std::vector<std::string> trace;
        e.addTraceListener([&](std::string_view ev) { trace.emplace_back(ev); });
        // Shows the popup, presses once and returns the event that tells which control took the
        // press, or "nothing" if none did. The trace is cleared after show() so that only events
        // from the press are searched.
        auto pressedOn = [&](Vec2 p) {
            r.show();
            trace.clear();
            press(e, p);
            e.gate().close();  // a star asks the gate
            for (const std::string& t : trace)
                if (t.rfind("rating star ", 0) == 0 || t == "rating close") return t;
            return std::string("nothing");
        };
        // Stars count from 1 in the trace and from 0 in the layout, so "rating star 5" belongs to
        // stars[4].
        for (int n = 1; n <= 5; ++n)
            for (Vec2 p : edges(l.stars[static_cast<size_t>(n - 1)].center, screen))
                EXPECT_EQ(pressedOn(p), "rating star " + std::to_string(n)) << p.x << "," << p.y;
        for (Vec2 p : edges(l.close.center, screen)) EXPECT_EQ(pressedOn(p), "rating close") << p.x << "," << p.y;

        // Between the last star and the close button, each takes the presses nearer its centre.
        Vec2 star = l.stars[4].center, close = l.close.center;
        auto inBoth = [&](Vec2 p) {
            return touchArea(l.stars[4], screen).contains(p) && touchArea(l.close, screen).contains(p);
        };
        // The point lies 45 percent of the way from the close button to the star, and the next one
        // 55 percent. If the centres were 100 pixels apart, this one would be 45 from close and 55
        // from the star, so close has to win.
        Vec2 nearClose{close.x + (star.x - close.x) * 0.45f, close.y + (star.y - close.y) * 0.45f};
        Vec2 nearStar{close.x + (star.x - close.x) * 0.55f, close.y + (star.y - close.y) * 0.55f};
        // Both points must lie in both areas. Otherwise a press would have only one candidate, and
        // the result would say nothing about how an overlap is decided.
        ASSERT_TRUE(inBoth(nearClose) && inBoth(nearStar)) << "the areas overlap";
        EXPECT_EQ(pressedOn(nearClose), "rating close");
        EXPECT_EQ(pressedOn(nearStar), "rating star 5");
    }
}

}  // namespace
}  // namespace hh::test
