/*
 * Checks what appendOverlayItems puts on screen for a full-screen ad, the rating panel and the
 * parental gate, using a real Engine and no window. The draw helper collects one frame's overlay
 * items into a Frame, whose lookups find a text's position or count uses of an image. The ad test
 * steps the engine frame by frame and draws after each step to time the close button. The panel
 * test changes state through the engine and draws again without running a frame, so the items must
 * follow the state at once.
 */
#include "platform/overlay/overlay_items.h"

#include <gtest/gtest.h>

#include "platform/ads/simulated_ad_network.h"
#include "platform/core/engine.h"
#include "platform/overlay/parental_gate.h"
#include "platform/rating/rating_popup.h"

namespace hh {
namespace {

constexpr float kDt = 1.f / 60;

// Borrows the engine's texture registry, so a Frame must not be used after its Engine is gone.
struct Frame {
    std::vector<DrawItem> items;
    View view;
    Vec2 screen;
    const TextureRegistry* textures = nullptr;
    /// A text item's centre in screen pixels (origin bottom left), or {-1, -1}.
    Vec2 text(const std::string& t) const {
        for (const DrawItem& d : items)
            if (d.kind == DrawItem::Kind::text && d.text == t) {
                // toPixels counts y down from the top, so it is flipped to match the bottom-left
                // origin. The first match wins when a text appears twice.
                Vec2 p = view.toPixels(d.center, static_cast<int>(screen.x), static_cast<int>(screen.y));
                return {p.x, screen.y - p.y};
            }
        return {-1, -1};
    }
    int images(const std::string& path) const {
        int n = 0;
        for (const DrawItem& d : items) n += textures->path(d.texture) == path;
        return n;
    }
};

Frame draw(Engine& e) {
    Frame f;
    f.screen = e.screenSize();
    f.view = View{};
    f.textures = &e.textures();
    appendOverlayItems(e, e.ads().screen(), f.view, f.screen, f.items);
    return f;
}

// The label is there from the first frame of the ad; the close button comes
// within 5 s, at least a centimetre, in a top corner.
TEST(OverlayItems, AFullScreenAdShowsItsLabelAtOnceAndItsCloseButtonWithinFiveSeconds) {
    for (Vec2 screen : {Vec2{1024, 768}, Vec2{2520, 1080}}) {
        Engine e;
        e.setScreenSize(screen);
        auto& net = *SimulatedAdNetwork::of(e);
        net.options().answerDelay = 0;
        net.options().autoCloseAfter = -1;
        auto ad = net.createInterstitial("i");
        ad->load(AdRequest{});
        // With answerDelay 0 the load is answered within these frames, and a loaded ad draws
        // nothing until show().
        for (int i = 0; i < 5; ++i) e.frame(kDt);
        EXPECT_TRUE(draw(e).items.empty());
        ad->show();
        Frame first = draw(e);
        Vec2 label = first.text("Ad");
        ASSERT_GE(label.x, 0);
        bool cornerLabel = false;
        for (const DrawItem& d : first.items)
            if (d.kind == DrawItem::Kind::text && d.text == "Ad") {
                // This is the unflipped toPixels result, so a small y means near the top. Every
                // "Ad" text is tried, because text() reports only the first and another may be the
                // one in the corner.
                Vec2 p = first.view.toPixels(d.center, static_cast<int>(screen.x), static_cast<int>(screen.y));
                cornerLabel = cornerLabel || (p.x < screen.x * 0.25f && p.y < screen.y * 0.25f);
            }
        EXPECT_TRUE(cornerLabel) << "a label in the top left corner from the first frame";
        double shownAt = e.time().realtime, closeAt = -1;
        // Runs for up to 6 s, one more than allowed, so a slightly late button fails with its
        // measured time instead of as never found.
        for (int i = 0; i < 6 * 60 && closeAt < 0; ++i) {
            e.frame(kDt);
            if (draw(e).text("X").x >= 0) closeAt = e.time().realtime;
        }
        ASSERT_GE(closeAt, 0);
        EXPECT_LE(closeAt - shownAt, 5.0);
        AdsScreen s = net.screen();
        // The screen is taken to be 6.5 cm high: at 768 pixels a centimetre is about 118 pixels.
        // closeHalfSize is a fraction of the screen, hence the doubling and the scaling by each
        // side.
        float cm = screen.y / 6.5f;
        EXPECT_GE(2 * s.closeHalfSize.x * screen.x, cm);
        EXPECT_GE(2 * s.closeHalfSize.y * screen.y, cm);
        EXPECT_GT(s.closeCenter.x, 0.8f);
        EXPECT_GT(s.closeCenter.y, 0.75f);
    }
}

TEST(OverlayItems, TheGateAndTheRatingPanelAreDrawnWhileOpenAboveTheScene) {
    Engine e;
    EXPECT_TRUE(draw(e).items.empty());
    e.rating().show();
    Frame r = draw(e);
    EXPECT_EQ(r.images("sprites/ui/star.png"), 5);
    EXPECT_EQ(r.images("sprites/ui/close.png"), 1);
    EXPECT_GE(r.text("Do you like the game?").x, 0);

    e.gate().ask("x", nullptr);
    Frame g = draw(e);
    EXPECT_GE(g.text(e.gate().prompt()).x, 0);
    for (int d = 1; d <= 9; ++d) EXPECT_GE(g.text(std::to_string(d)).x, 0) << d;
    // The first wanted digit is a right answer, so the gate stays open and can show the key as
    // done.
    e.gate().pressKey(e.gate().wanted()[0]);
    EXPECT_EQ(draw(e).images("sprites/ui/key_done.png"), 1) << "the key pressed shows it";
    // INT_MAX is the highest order an int can hold, so no scene item can sort above these.
    for (const DrawItem& d : g.items) EXPECT_EQ(d.order(), INT_MAX);
}

}  // namespace
}  // namespace hh
