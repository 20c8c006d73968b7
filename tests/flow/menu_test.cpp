// The first scene as the player meets it: logo, menu, consent, exit dialog, music.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/mob_ads_network.h"
#include "flow/bg_sound_controller.h"
#include "flow/exit_dialog.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/audio/audio.h"
#include "platform/input/touch_area.h"
#include "platform/physics/collider.h"
#include "support/headless_game.h"

namespace hh::test {
namespace {

// A component marked for removal may still be in the list, so it is skipped and the count covers
// those that stay. The type is compared by its exact name.
int countComponents(GameObject* o, std::string_view type) {
    int n = 0;
    for (const auto& c : o->components())
        if (!c->pendingRemoval() && type == c->typeName()) ++n;
    return n;
}

// False has three causes here: no such object, an object without a PressButton, or a button
// switched off. A mistyped name would therefore satisfy EXPECT_FALSE, which is why the tests also
// expect true for the same names in another state.
bool buttonOn(HeadlessGame& g, std::string_view name) {
    GameObject* o = g.engine().findAny(name);
    Component* b = o ? o->getComponent("PressButton") : nullptr;
    return b && b->enabled();
}

// A missing object counts as not active, so a panel may close by being hidden or by being
// destroyed and the checks below hold either way.
bool active(HeadlessGame& g, std::string_view name) {
    GameObject* o = g.engine().findAny(name);
    return o && o->activeInHierarchy();
}

// Walks the whole object list, since a lookup by name hands back one object and would hide a
// second of the same name.
int countNamed(Engine& e, std::string_view name) {
    int n = 0;
    for (GameObject* o : e.objects())
        if (o->name() == name) ++n;
    return n;
}

// Samples the logo chain at about 0.25, 0.6, 1.6 and 5.6 seconds after the load. Changing the
// length of a logo step can move a state past its sample, so the waits have to be adjusted along
// with it. Scales and positions are compared exactly, so each movement must end on its target
// value and not merely near it.
TEST(Logo, TheChainEndsWithTheMenuAtTheOriginAndThePopInRunningAgain) {
    HeadlessGame g;
    g.load("Scene1");
    GameObject* menu = g.find("MainMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->transform().position(), (Vec3{0, 0, 0})) << "the menu starts away from its place";
    g.run(0.25f);
    EXPECT_EQ(g.find("Quib")->transform().localScale().x, 0) << "Quib waits for Tomble";
    g.run(0.35f);
    EXPECT_EQ(g.find("Tomble")->transform().localScale(), (Vec3{1, 1, 1}));
    g.run(1.0f);
    EXPECT_EQ(g.find("Varnel")->transform().localScale(), (Vec3{1, 1, 1}));
    EXPECT_NE(menu->transform().position(), (Vec3{0, 0, 0})) << "the hat plays before the slide";
    g.run(4);
    EXPECT_EQ(menu->transform().position(), (Vec3{0, 0, 0}));
    GameObject* play = g.find("Play");
    // Each pop-in leaves its own ButtonEffect on the button, so two of them stand for two runs.
    EXPECT_EQ(countComponents(play, "ButtonEffect"), 2) << "the pop-in ran at start and after the logo";
    auto* box = play->getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    // Settled at 1.31, or larger where a finger needs more (0.174 of the short side at 4:3).
    float side = std::max(1.31f, minimumTouchSide(*g->mainCamera()));
    EXPECT_EQ(box->size, (Vec3{side, side, 0}));
    EXPECT_EQ(g.find("rate")->transform().localScale(), (Vec3{1, 1, 1}));
}

// One long session in which each step starts from the state the last one left: consent question,
// notice, menu, dialog, notice again, quit. Moving or removing a step changes what the next back
// key meets.
TEST(Menu, NoticeAndReadyStatesWithTheBackKey) {
    HeadlessGame g;
    g.load("Scene1");
    g.run(0.1f);
    // Notice: the panel is up, Play and privacy wait for OK; the device settings hold.
    EXPECT_TRUE(active(g, "PrivacyPanel"));
    EXPECT_FALSE(buttonOn(g, "Play"));
    EXPECT_FALSE(buttonOn(g, "privacybtn"));
    EXPECT_TRUE(buttonOn(g, "rate"));
    EXPECT_FALSE(g->input().multiTouchEnabled());
    EXPECT_TRUE(g->app().neverSleep());
    EXPECT_EQ(g->app().orientation(), ScreenOrientation::landscapeLeft);
    // The fallback of -1 tells a stored 0 from a key that was not written. "Concent" is the key as
    // the store has it and is separate from "ConsentSet", which the consent tests read; respelling
    // it here would read a missing key.
    EXPECT_EQ(g->store().getInt("Concent", -1), 0);

    // The back key leaves the consent question waiting and closes the notice as
    // its OK does; only then does it open the dialog. "no" gives every menu button back.
    GameObject* dialog = g.find("ExitDialog");
    // Taken before the first back key, while the dialog still rests where the scene put it. The
    // later checks compare with this value, so the test needs no coordinates of its own.
    const Vec3 closed = dialog->transform().position();
    g.backKey();
    g.run(0.4f);
    EXPECT_TRUE(active(g, "ConsentPanel"));
    EXPECT_EQ(dialog->transform().position(), closed);
    g.press("acceptbtn");
    g.run(0.2f);
    // The same key as before, but the consent question is answered now, so this time it closes the
    // notice. The dialog must still not move: one press does one thing.
    g.backKey();
    g.run(0.2f);
    EXPECT_FALSE(active(g, "PrivacyPanel"));
    EXPECT_EQ(dialog->transform().position(), closed);
    EXPECT_TRUE(buttonOn(g, "Play"));
    EXPECT_TRUE(buttonOn(g, "privacybtn"));
    // Closing by the back key has to have the full effect of OK, not just hide the panel: the
    // stored value goes from 0 to 1 and the banner appears.
    g.run(1.5f);
    EXPECT_EQ(g->store().getInt("Concent", -1), 1);
    EXPECT_TRUE(SimulatedAdNetwork::of(g.engine())->screen().banner);

    g.backKey();
    g.run(0.4f);
    EXPECT_EQ(dialog->transform().position(), (Vec3{0, 0, 0}));
    EXPECT_FALSE(buttonOn(g, "rate"));
    // A second back key with the dialog open must neither close it nor move it; the way back to
    // the menu is "no".
    g.backKey();
    g.run(0.4f);
    EXPECT_EQ(dialog->transform().position(), (Vec3{0, 0, 0}));
    g.press("nobtn");
    g.run(0.5f);
    EXPECT_EQ(dialog->transform().position(), closed) << "back where the scene placed it";
    EXPECT_TRUE(buttonOn(g, "Play"));
    EXPECT_TRUE(buttonOn(g, "rate"));

    // The notice again: banner hidden, buttons off; the back key closes it, not opens the dialog.
    g.run(3);  // let the logo slide finish so the menu buttons sit in place
    g.press("privacybtn");
    g.run(0.5f);
    EXPECT_TRUE(active(g, "PrivacyPanel"));
    EXPECT_FALSE(buttonOn(g, "Play"));
    EXPECT_FALSE(ExitDialog::exitcheck);
    EXPECT_FALSE(SimulatedAdNetwork::of(g.engine())->screen().banner);
    g.backKey();
    g.run(0.4f);
    EXPECT_EQ(dialog->transform().position(), closed);
    EXPECT_FALSE(active(g, "PrivacyPanel"));
    // The back key closed the notice last time, so it is opened once more to try the OK button on
    // its own path.
    g.press("privacybtn");
    g.run(0.5f);
    g.press("okbtn");
    g.run(1.5f);
    EXPECT_TRUE(SimulatedAdNetwork::of(g.engine())->screen().banner) << "OK shows the hidden banner again";
    EXPECT_TRUE(ExitDialog::exitcheck);

    // "yes" quits, held.
    g.backKey();
    g.run(0.4f);
    // Read after the dialog has slid in; a position taken earlier would put the finger where the
    // button no longer is.
    Vec3 yes = g.find("yesbtn")->transform().position();
    // The finger goes down and is not lifted, so the quit request has to come while the button is
    // still held.
    g.down(yes.x, yes.y);
    g.run(1.2f);
    EXPECT_TRUE(g->app().quitRequested());
}

TEST(Menu, PlayLoadsTheMinigameAndRateOpensTheEncodedStorePage) {
    HeadlessGame g;
    g.load("Scene1");
    // The space is there to be encoded: the address must carry it as %20. It is set before "rate"
    // is pressed, when the address is needed.
    g->app().settings.applicationIdentifier = "com.ex ample";
    g.press("acceptbtn");
    g.run(0.2f);  // the press completes on release
    g.press("okbtn");
    g.run(4.5f);
    g.press("rate");
    g.run(0.2f);
    EXPECT_TRUE(g.urls().empty()) << "the store only opens for a grown-up";
    g.answerGate();
    g.run(0.2f);
    // Stops the test here if nothing was opened, because back() on an empty list is not allowed.
    ASSERT_FALSE(g.urls().empty());
    EXPECT_EQ(g.urls().back(), "https://play.google.com/store/apps/details?id=com.ex%20ample");
    g.press("Play");
    EXPECT_TRUE(g.runUntilScene("Minigame", 2));
}

// One way through the first start. The stored field is the value expected under "ConsentSet" after
// OK, and npa says whether each ad request must carry that extra. Confirming the notice without an
// answer stores 1, the same as accepting.
struct ConsentCase {
    const char* answer;  // "" : the player only confirms the notice
    int stored;
    bool npa;
};

// Each case plays two games on one data directory: the first gives the answer, the second is the
// next start and has to find it.
TEST(Consent, FreshAcceptAndDeclineAndTheNextStart) {
    // The game is child-directed: whatever the answer, no ad is personalised.
    for (ConsentCase c : {ConsentCase{"acceptbtn", 1, true}, ConsentCase{"declinebtn", 0, true},
                          ConsentCase{"", 1, true}}) {
        // A new directory for each case, so an answer stored by one does not silence the question
        // in the next.
        std::string dir = makeTempDir("hh-consent");
        {
            // The surrounding block ends this game before the second one opens the same directory,
            // so the two are not alive together.
            HeadlessGame g(HeadlessGame::Setup{.dataDir = dir});
            g.load("Scene1");
            g.run(0.5f);
            auto* net = SimulatedAdNetwork::of(g.engine());
            EXPECT_TRUE(active(g, "ConsentPanel")) << "a fresh installation asks";
            // Nothing may start the ads before the answer; the count goes from 0 to 1 with the
            // press.
            EXPECT_EQ(net->initializeCalls(), 0);
            if (*c.answer) {
                g.press(c.answer);
                g.run(0.1f);
                EXPECT_FALSE(active(g, "ConsentPanel"));
                EXPECT_EQ(net->initializeCalls(), 1);
                EXPECT_EQ(net->mediationConsent(), false) << "a child's yes is no consent";
            } else {
                // Without an answer the consent panel stays in front; the notice's OK is behind it.
                g.engine().findAny("ConsentPanel")->setActive(false);
            }
            g.press("okbtn");
            g.run(2);
            EXPECT_EQ(g->store().getInt("ConsentSet", -1), c.stored) << "OK keeps the player's answer";
            // Without a request the loop below would check nothing and still pass.
            ASSERT_FALSE(net->requests().empty());
            for (const auto& r : net->requests()) EXPECT_EQ(r.request.extras.count("npa") == 1, c.npa) << c.answer;
        }
        HeadlessGame again(HeadlessGame::Setup{.dataDir = dir});
        again.load("Scene1");
        again.run(0.1f);
        EXPECT_FALSE(active(again, "ConsentPanel")) << "answered once, never asked again";
        // On the second start nobody presses anything, so the stored answer alone must start the
        // ads.
        EXPECT_EQ(SimulatedAdNetwork::of(again.engine())->initializeCalls(), 1);
    }
}

TEST(Consent, ThePolicyPanelOpensAndClosesAndChangesNothingElse) {
    HeadlessGame g;
    g.load("Scene1");
    g.run(0.2f);
    g.press("policylink");
    g.run(0.2f);
    EXPECT_FALSE(active(g, "PolicyPanel")) << "behind the parental gate";
    g.answerGate();
    g.run(0.2f);
    EXPECT_TRUE(active(g, "PolicyPanel"));
    g.press("policyokbtn");
    g.run(0.2f);
    EXPECT_FALSE(active(g, "PolicyPanel"));
    EXPECT_TRUE(active(g, "ConsentPanel"));
    // The key must be absent, not just 0, because a stored 0 is what declining leaves behind.
    EXPECT_FALSE(g->store().hasKey("ConsentSet"));
}

// Goes from Scene1 to Scene7 and back. The same pointer afterwards means the same object lived
// through both loads, and a count of one means the copy that came with the second Scene1 is gone.
TEST(Music, SurvivesAReturnToTheMenuWithoutRestartingAndTheCopyGoes) {
    HeadlessGame g;
    g.load("Scene1");
    g.run(0.2f);
    BgSoundController* music = BgSoundController::Instance();
    ASSERT_NE(music, nullptr);
    MobAdsNetwork* ads = MobAdsNetwork::instance;
    EXPECT_TRUE(music->gameObject().getComponent<AudioSource>()->isPlaying());
    g->loadScene("Scene7");
    g.run(0.2f);
    EXPECT_EQ(BgSoundController::Instance(), music);
    g->loadScene("Scene1");
    g.frames(1);
    g.run(0.2f);
    EXPECT_EQ(BgSoundController::Instance(), music);
    EXPECT_EQ(MobAdsNetwork::instance, ads);
    EXPECT_EQ(countNamed(g.engine(), "bgsound"), 1);
    EXPECT_EQ(countNamed(g.engine(), "AdsManager"), 1);
    auto sounds = g.sounds();
    // The pointer checks would not notice the same object starting its music over, so the recorded
    // starts are counted too.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "bgsound"), 1) << "started once, never restarted";
}

// 2520 by 1080 is about 2.33 to 1, against 1.33 for a 4:3 screen. The dialog waits on the right,
// so the left edge of each part is what must lie beyond the view; half.x is taken as a distance
// from x = 0.
TEST(ExitDialog, ClosedItLiesWhollyOutsideTheViewOfTheWidestPhone) {
    HeadlessGame::Setup wide;
    wide.screenWidth = 2520;
    wide.screenHeight = 1080;
    HeadlessGame g(wide);
    g.load("Scene1");
    g.run(0.1f);
    Vec2 half = g->mainCamera()->halfExtents(g->screenSize());
    for (const char* part : {"exitbg", "yesbtn", "nobtn"}) {
        Vec2 lo, hi;
        g.find(part)->getComponent<BoxCollider>()->worldBounds(lo, hi);
        EXPECT_GT(lo.x, half.x) << part;
    }
}

TEST(ExitDialog, TheBackKeyDoesNothingOutsideTheMenu) {
    HeadlessGame g;
    g.load("Scene7");
    // Set by hand so that the flag permits the dialog; what holds the key back must then be the
    // scene itself.
    ExitDialog::exitcheck = true;
    g.backKey();
    g.run(0.5f);
    EXPECT_FALSE(g->app().quitRequested());
    EXPECT_EQ(g.scene(), "Scene7");
}

}  // namespace
}  // namespace hh::test
