// Leaving the game takes a grown-up: the exit dialog dims and blocks the menu,
// "Yes" quits only when held, and the back key closes whatever panel is open
// before it ever reaches the dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "flow/exit_dialog.h"
#include "platform/overlay/parental_gate.h"
#include "platform/physics/collider.h"
#include "platform/rating/rating_popup.h"
#include "platform/render/draw_list.h"
#include "platform/services/random.h"
#include "platform/render/sprites.h"
#include "support/headless_game.h"

namespace hh::test {
namespace {

struct Shape {
    int w, h;
};
// From 4:3 to 21:9, because where the dialog and the menu buttons end up may depend on the
// screen's shape.
const Shape kShapes[] = {{1024, 768}, {1280, 720}, {2400, 1080}, {2520, 1080}};

HeadlessGame::Setup at(Shape s) {
    HeadlessGame::Setup setup;
    setup.screenWidth = s.w;
    setup.screenHeight = s.h;
    return setup;
}

// Brings a freshly loaded Scene1 to its usable menu. The order matters: accepting the consent
// question brings up the privacy notice, and only then is there an "ok" to press.
void menuReady(HeadlessGame& g) {
    g.press("acceptbtn");
    g.run(0.2f);
    g.press("okbtn");
    g.run(4.5f);  // the logo slides the menu into place
}

// Call it only while a scene with the dialog is loaded; neither lookup is checked for null.
ExitDialog& dialog(HeadlessGame& g) { return *g.find("ExitDialog")->getComponent<ExitDialog>(); }

// An object that is missing counts as not active, as does one under an inactive parent.
bool active(HeadlessGame& g, std::string_view name) {
    GameObject* o = g.engine().findAny(name);
    return o && o->activeInHierarchy();
}

TEST(ExitDialog, ATapWherePlayWasNeverQuitsAndOnlyAHeldYesDoes) {
    for (Shape s : kShapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        HeadlessGame g(at(s));
        g.load("Scene1");
        menuReady(g);
        // Kept from before the dialog opens, since the taps go to this spot whatever lies there
        // afterwards.
        Vec3 play = g.find("Play")->transform().position();

        // Back, then the child's taps where "Play" was, quick and slow.
        g.backKey();
        g.tap(play.x, play.y);
        g.run(0.3f);
        g.tap(play.x, play.y);
        // Held for 1.5 s, longer than "Yes" needs, so this would quit if "Yes" lay where "Play"
        // was.
        g.down(play.x, play.y);
        g.run(1.5f);
        g.up();
        g.run(0.5f);
        EXPECT_FALSE(g->app().quitRequested());
        EXPECT_EQ(g.scene(), "Scene1");
        EXPECT_TRUE(dialog(g).isOpen());

        // A tap on "Yes" shows the fill start and fall back.
        Vec3 yes = g.find("yesbtn")->transform().position();
        GameObject* fill = g.find("yesfill");
        ASSERT_NE(fill, nullptr);
        g.down(yes.x, yes.y);
        g.run(0.3f);
        // The fill's x scale is the share of the hold done: about 0.3 after 0.3 s of a one-second
        // hold, well inside the bounds.
        float rose = fill->transform().localScale().x;
        EXPECT_GT(rose, 0.15f);
        EXPECT_LT(rose, 0.5f);
        g.up();
        g.run(0.1f);
        EXPECT_LT(fill->transform().localScale().x, rose) << "let go, the fill falls";
        // The fill must be back at 0 before the next hold, or that one would start with a lead and
        // finish early.
        g.run(0.5f);
        EXPECT_EQ(fill->transform().localScale().x, 0);
        EXPECT_FALSE(g->app().quitRequested());

        // Held, it fills and quits after a second, not before.
        g.down(yes.x, yes.y);
        g.run(0.9f);
        EXPECT_FALSE(g->app().quitRequested());
        EXPECT_GT(fill->transform().localScale().x, 0.8f);
        // 0.9 s and 0.25 s make 1.15 s, so the two checks stand on either side of the full second.
        g.run(0.25f);
        EXPECT_TRUE(g->app().quitRequested());
    }
}

TEST(ExitDialog, SlidingOffYesLetsTheFillFallAndNeverQuits) {
    HeadlessGame g;
    g.load("Scene1");
    menuReady(g);
    g.backKey();
    g.run(0.5f);
    Vec3 yes = g.find("yesbtn")->transform().position();
    g.down(yes.x, yes.y);
    g.run(0.6f);
    // The finger stays down for 2.1 s in all, over twice the hold, so only leaving the button can
    // keep the game open.
    g.move(yes.x, yes.y + 3);  // onto the card's text
    g.run(1.5f);
    EXPECT_FALSE(g->app().quitRequested());
    EXPECT_EQ(g.find("yesfill")->transform().localScale().x, 0);
    g.up();
}

// The drawn rectangle of an object's sprite: left, right, bottom, top.
struct Edges {
    float left, right, bottom, top;
};
std::optional<Edges> drawnEdges(HeadlessGame& g, std::string_view name) {
    const auto* sprite = g.find(name) ? g.find(name)->getComponent<ToolkitSprite>() : nullptr;
    if (!sprite || !sprite->def()) return std::nullopt;
    std::vector<DrawItem> items;
    buildDrawList(g.engine(), items);
    std::optional<Edges> found;
    // The answers look alike: of the sprites drawn in its colour, the object's
    // is the one around its position.
    const Vec3 at = g.find(name)->transform().position();
    float nearest = 0;
    for (const DrawItem& d : items) {
        const Color c = sprite->def()->fill;
        if (d.kind != DrawItem::Kind::sprite || d.fill.r != c.r || d.fill.g != c.g || d.fill.b != c.b || d.fill.a != c.a)
            continue;
        float away = std::fabs(d.center.x - at.x) + std::fabs(d.center.y - at.y);
        if (found && away >= nearest) continue;
        nearest = away;
        found = Edges{d.center.x - d.size.x / 2, d.center.x + d.size.x / 2, d.center.y - d.size.y / 2,
                      d.center.y + d.size.y / 2};
    }
    return found;
}

// Held, "Yes" fills from its own left edge to the right, as a bar does: at
// every moment the fill starts where the button starts and covers the share
// of the hold done so far.
TEST(ExitDialog, TheFillOfYesGrowsFromItsOwnLeftEdge) {
    HeadlessGame g;
    g.load("Scene1");
    menuReady(g);
    g.backKey();
    g.run(0.5f);
    auto yes = drawnEdges(g, "yesbtn");
    ASSERT_TRUE(yes);
    auto before = drawnEdges(g, "yesfill");
    EXPECT_TRUE(!before || before->right - before->left < 1e-4f) << "nothing of the fill before the hold";
    Vec3 at = g.find("yesbtn")->transform().position();
    g.down(at.x, at.y);
    float last = yes->left;
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        g.run(0.2f);
        yes = drawnEdges(g, "yesbtn");  // a held button grows a little
        auto fill = drawnEdges(g, "yesfill");
        ASSERT_TRUE(yes && fill);
        const float share = dialog(g).yesProgress();
        EXPECT_NEAR(share, 0.2f * static_cast<float>(step), 0.07f);
        EXPECT_NEAR(fill->left, yes->left, 1e-3f);
        EXPECT_NEAR(fill->right - fill->left, share * (yes->right - yes->left), 1e-3f);
        EXPECT_NEAR(fill->bottom, yes->bottom, 1e-3f);
        EXPECT_NEAR(fill->top, yes->top, 1e-3f);
        EXPECT_GT(fill->right, last) << "it grows to the right";
        last = fill->right;
    }
    g.up();
    g.run(0.1f);
    yes = drawnEdges(g, "yesbtn");
    auto falling = drawnEdges(g, "yesfill");
    ASSERT_TRUE(yes && falling);
    EXPECT_NEAR(falling->left, yes->left, 1e-3f) << "it falls back towards the same edge";
    EXPECT_LT(falling->right - falling->left, last - yes->left);
    EXPECT_FALSE(g->app().quitRequested());
}

// A panel whose ClosesOnBack is switched off does not claim the back key:
// it stays open and the key goes on to the dialog behind it.
TEST(ExitDialog, ADisabledCloseOnBackPanelDoesNotTakeTheBackKey) {
    for (bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "switched off" : "on");
        HeadlessGame g;
        ASSERT_TRUE(g.load("Scene1"));
        menuReady(g);
        g.press("settingsbtn");
        g.run(0.2f);
        g.answerGate();
        g.run(0.3f);
        ASSERT_TRUE(active(g, "SoundPanel"));
        int switched = 0;
        for (GameObject* o : g->objects())
            if (auto* c = o->getComponent<ClosesOnBack>(); c && o->activeInHierarchy()) {
                c->setEnabled(!disabled);
                ++switched;
            }
        ASSERT_GT(switched, 0);
        g.backKey();
        g.run(0.5f);
        EXPECT_EQ(active(g, "SoundPanel"), disabled);
        EXPECT_EQ(dialog(g).isOpen(), disabled);
        EXPECT_FALSE(g->app().quitRequested());
    }
}

TEST(ExitDialog, OpenItDimsTheWholeViewAndTakesEveryPressOutsideItsCard) {
    for (Shape s : kShapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        HeadlessGame g(at(s));
        g.load("Scene1");
        menuReady(g);
        g.backKey();
        g.run(0.5f);
        GameObject* dim = g.find("ExitDim");
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->getComponent<ToolkitSprite>()->color.a, 1);
        // The view reaches this far from its centre each way, so the dim's box must pass both the
        // negative and the positive half on each axis.
        Vec2 half = g->mainCamera()->halfExtents(g->screenSize());
        Vec2 lo, hi;
        dim->getComponent<BoxCollider>()->worldBounds(lo, hi);
        EXPECT_TRUE(lo.x <= -half.x && lo.y <= -half.y && hi.x >= half.x && hi.y >= half.y) << "the dim covers the view";

        // Every menu button, the settings button and the corners: nothing answers.
        std::vector<Vec3> points;
        for (const char* b : {"Play", "rate", "privacybtn", "settingsbtn"}) points.push_back(g.find(b)->transform().position());
        for (float x : {-0.95f, 0.95f})
            for (float y : {-0.95f, 0.95f}) points.push_back({x * half.x, y * half.y, 0});
        // Forgets what the setup recorded, so any address found below was opened by these taps.
        g.clearRecords();
        for (Vec3 p : points) {
            g.tap(p.x, p.y);
            g.run(0.2f);
        }
        EXPECT_FALSE(g->gate().isOpen()) << "the settings button lies under the dim";
        EXPECT_TRUE(g.urls().empty());
        EXPECT_EQ(g.scene(), "Scene1");
        EXPECT_TRUE(dialog(g).isOpen());
        EXPECT_FALSE(g->app().quitRequested());

        // The same "Play" that stayed silent under the dim must work again, which shows that the
        // dim was what blocked it.
        g.press("nobtn");
        g.run(0.5f);
        EXPECT_FALSE(active(g, "ExitDim"));
        g.press("Play");
        EXPECT_TRUE(g.runUntilScene("Minigame", 2)) << "closed, the menu answers again";
    }
}

TEST(ExitDialog, ItsTextIsAtLeastFourPercentOfTheShortSideHigh) {
    for (Shape s : kShapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        HeadlessGame g(at(s));
        g.load("Scene1");
        g.run(0.1f);
        float ppu = currentView(g.engine(), g->screenSize()).pixelsPerUnit(s.h);
        for (const char* t : {"exittext", "yeslabel", "nolabel"}) {
            // The dialog has not been opened here, so its texts are looked up with findAny.
            GameObject* o = g.engine().findAny(t);
            ASSERT_NE(o, nullptr) << t;
            auto* text = o->getComponent<TextMesh>();
            // Painters draw letters 0.8 of the line high.
            float px = 0.8f * text->characterSize * o->transform().lossyScale().y * ppu;
            // The limit follows the shorter side: 28.8 pixels at 1280x720 and 43.2 at 2400x1080.
            EXPECT_GE(px, 0.04f * static_cast<float>(std::min(s.w, s.h))) << t;
        }
    }
}

TEST(ExitDialog, AStormOfTapsAndBackKeysOnTheMenuNeverQuits) {
    for (Shape s : kShapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        HeadlessGame g(at(s));
        g.load("Scene1");
        menuReady(g);
        Vec2 half = g->mainCamera()->halfExtents(g->screenSize());
        // A fixed seed gives the same storm on every run, so a failure at press i can be repeated.
        Random rnd(7);
        int backs = 0;
        for (int i = 0; i < 1500; ++i) {
            if (g.scene() != "Scene1") {  // "Play" was hit: back to the menu, notice and all
                g->loadScene("Scene1");
                ASSERT_TRUE(g.runUntilScene("Scene1", 2));
            }
            // The upper bound is left out of the range, so one turn in four is a back key.
            if (rnd.range(0, 4) == 0) {
                g.backKey();
                ++backs;
                continue;
            }
            // A third of the taps on the dialog's buttons, where a child's finger lands once it shows.
            Vec3 p{rnd.range(-half.x, half.x), rnd.range(-half.y, half.y), 0};
            // Looked up anew for each press, because the dialog moves in and out of view.
            if (rnd.range(0, 3) == 0) p = g.find(rnd.range(0, 2) ? "yesbtn" : "nobtn")->transform().position();
            g.down(p.x, p.y);
            // At most 19 frames down, so these are taps and not the long hold that "Yes" asks for.
            g.frames(rnd.range(0, 20));
            g.up();
            ASSERT_FALSE(g->app().quitRequested()) << "after " << i << " presses";
        }
        // Guards the test itself: a storm with hardly any back keys would seldom open the dialog
        // and prove little.
        EXPECT_GT(backs, 100);
    }
}

// One way to have something open over the menu, and what two presses of the back key should then
// do.
struct Panel {
    const char* name;
    // Runs on a freshly loaded Scene1 and has to do all the steps from there, including the
    // consent question where the panel lies behind it.
    std::function<void(HeadlessGame&)> open;
    std::function<bool(HeadlessGame&)> isOpen;
    bool closes;      // false: the consent question waits for its answer
    bool thenDialog;  // a second back opens the dialog (nothing else is left open)
};

bool shown(HeadlessGame& g, const char* name) { return active(g, name); }

const Panel kPanels[] = {
    {"sound settings",
     [](HeadlessGame& g) {
         menuReady(g);
         g.press("settingsbtn");
         g.run(0.2f);
         // The settings button leads to the parental gate first; the sound panel appears once that
         // is answered.
         g.answerGate();
     },
     [](HeadlessGame& g) { return shown(g, "SoundPanel"); }, true, true},
    {"parental gate",
     [](HeadlessGame& g) {
         menuReady(g);
         g.press("rate");
     },
     [](HeadlessGame& g) { return g->gate().isOpen(); }, true, true},
    {"locked gate",
     [](HeadlessGame& g) {
         menuReady(g);
         g.press("rate");
         g.run(0.2f);
         // Picks a digit from 1 to 9 that is not the wanted one: 4 gives 5, and 9 wraps to 1. The
         // wrong answer locks the gate, and pressing "rate" again shows the countdown.
         g.press("gate-" + std::to_string(g->gate().wanted()[0] % 9 + 1));
         g.run(0.2f);
         g.press("rate");
     },
     [](HeadlessGame& g) { return g->gate().showsCountdown(); }, true, true},
    {"policy",
     [](HeadlessGame& g) {
         // No menuReady here: the link is pressed while the consent question is still waiting.
         // That question remains once the policy closes, so a second back does not reach the
         // dialog.
         g.run(0.2f);
         g.press("policylink");
         g.run(0.2f);
         g.answerGate();
     },
     [](HeadlessGame& g) { return shown(g, "PolicyPanel"); }, true, false},
    {"privacy notice",
     [](HeadlessGame& g) {
         g.press("acceptbtn");
         g.run(0.2f);
     },
     [](HeadlessGame& g) { return shown(g, "PrivacyPanel"); }, true, true},
    {"privacy notice again",
     [](HeadlessGame& g) {
         // Here the notice has been accepted once already and is reopened from the menu.
         menuReady(g);
         g.press("privacybtn");
     },
     [](HeadlessGame& g) { return shown(g, "PrivacyPanel"); }, true, true},
    {"rating popup",
     [](HeadlessGame& g) {
         menuReady(g);
         g->rating().show();
     },
     [](HeadlessGame& g) { return g->rating().visible(); }, true, true},
    {"consent question", [](HeadlessGame& g) { g.run(0.2f); },
     [](HeadlessGame& g) { return shown(g, "ConsentPanel"); }, false, false},
};

TEST(ExitDialog, TheBackKeyClosesEachPanelAndNeverOpensTheDialogBehindIt) {
    for (const Panel& p : kPanels) {
        SCOPED_TRACE(p.name);
        // A new game for each panel, so answers given or a gate locked for one row do not carry
        // over to the next.
        HeadlessGame g;
        ASSERT_TRUE(g.load("Scene1"));
        p.open(g);
        g.run(0.3f);
        // Without this, a panel that failed to open would look as if the back key had closed it.
        ASSERT_TRUE(p.isOpen(g));
        g.backKey();
        g.run(0.5f);
        // The consent question is the one row that must still be open after the back key.
        EXPECT_EQ(p.isOpen(g), !p.closes);
        EXPECT_FALSE(dialog(g).isOpen());
        EXPECT_GT(g.find("exitbg")->transform().position().x, 10) << "the dialog stays out of view";
        // Closed, the back key goes to what lies behind: the dialog once nothing is left open.
        g.backKey();
        g.run(0.5f);
        // False for the policy and the consent question, since the question is still unanswered
        // behind or in front.
        EXPECT_EQ(dialog(g).isOpen(), p.thenDialog);
        EXPECT_FALSE(g->app().quitRequested());
    }
}

}  // namespace
}  // namespace hh::test
