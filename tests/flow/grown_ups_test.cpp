// The grown-ups' panel behind the gear and the gate, the play-time limit and
// its rest screen, and the ad rules a parent can trust.
#include <gtest/gtest.h>

#include <cmath>

#include "app/autoplay.h"
#include "flow/rest_screen.h"
#include "minigame/minigame.h"
#include "platform/ads/ads_sdk.h"
#include "platform/overlay/parental_gate.h"
#include "platform/physics/collider.h"
#include "platform/render/draw_list.h"
#include "platform/render/sprites.h"
#include "support/headless_game.h"
#include "touch/collision_script.h"

namespace hh::test {
namespace {

// A null from `find` is read as "not showing". The panels are fetched through `findAny` where a
// test has to reach them while they are still inactive.
bool active(HeadlessGame& g, const char* name) { return g.find(name) != nullptr; }

std::string picture(HeadlessGame& g, const std::string& name) {
    GameObject* o = g.find(name);
    auto* s = o ? o->getComponent<ToolkitSprite>() : nullptr;
    return s && s->def() ? s->def()->name : "<none>";
}

std::string shownText(HeadlessGame& g, const char* name) {
    GameObject* o = g.find(name);
    auto* t = o ? o->getComponent<TextMesh>() : nullptr;
    return t ? t->text : "<none>";
}

// The whole event text has to match, not a part of it. The search covers all that the trace holds,
// so a hit says that the event happened, not when. To pin down the moment, check that it is absent
// first, as is done with "rest due".
bool traced(HeadlessGame& g, const std::string& what) {
    return std::find(g.trace().begin(), g.trace().end(), what) != g.trace().end();
}

// ASSERT macros need a void function, and a failure here leaves only this helper: the calling test
// runs on. The panel is checked on both sides of the gate, so a gear that opened it directly would
// fail.
void openPanel(HeadlessGame& g) {
    g.press("settingsbtn");
    g.run(0.2f);
    ASSERT_FALSE(active(g, "SoundPanel")) << "the panel waits for a grown-up";
    g.answerGate();
    g.run(0.2f);
    ASSERT_TRUE(active(g, "SoundPanel"));
}

// `acceptbtn` is pressed only when it is showing, so one helper serves both a first start and a
// later start on a kept data folder.
void toMenu(HeadlessGame& g) {
    g.load("Scene1");
    g.run(0.3f);
    if (active(g, "acceptbtn")) g.press("acceptbtn");
    g.run(0.2f);
    g.press("okbtn");
    g.run(3);
}

TEST(GrownUps, EveryTargetIsLargeEnoughInsideTheViewAndApartAtEveryShape) {
    // The shapes run from 4:3 (1024x768) to 21:9 (2520x1080), all landscape, so the shorter side
    // used below is the height.
    const Vec2 screens[] = {{1024, 768}, {1280, 720}, {2400, 1080}, {2520, 1080}};
    for (Vec2 screen : screens) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        HeadlessGame g(HeadlessGame::Setup{.screenWidth = int(screen.x), .screenHeight = int(screen.y)});
        g.load("Scene1");
        g.run(0.1f);
        View v = currentView(g.engine(), screen);
        // Collider bounds are in world units while the size limit is in pixels; this factor
        // converts between them.
        float ppu = v.pixelsPerUnit(static_cast<int>(screen.y));
        // The limit follows the shorter side: about 134 pixels at 1024x768 and about 188 at
        // 2400x1080.
        float need = 0.174f * std::min(screen.x, screen.y);
        for (const char* panel : {"SoundPanel", "LanguagePanel"}) {
            GameObject* p = g.engine().findAny(panel);
            ASSERT_NE(p, nullptr);
            // Switched on directly, without gear or gate, because only the layout is measured
            // here.
            p->setActive(true);
            std::vector<std::pair<Vec2, Vec2>> boxes;
            int buttons = 0;
            for (GameObject* o : g.engine().objects()) {
                bool inside = false;
                // The walk starts at the object itself and climbs through its parents, so buttons
                // nested at any depth under the panel are counted.
                for (const Transform* t = &o->transform(); t; t = t->parent()) inside |= &t->gameObject() == p;
                if (!inside || !o->getComponent("PressButton")) continue;
                ++buttons;
                Vec2 lo, hi;
                o->getComponent<BoxCollider>()->worldBounds(lo, hi);
                // The 0.999 allows for float rounding: with a limit of 133.6 pixels, 133.5 still
                // passes.
                EXPECT_GE((hi.x - lo.x) * ppu, need * 0.999f) << o->name();
                EXPECT_GE((hi.y - lo.y) * ppu, need * 0.999f) << o->name();
                EXPECT_GE(lo.x, v.center.x - v.halfExtents.x) << o->name() << " sticks out on the left";
                EXPECT_LE(hi.x, v.center.x + v.halfExtents.x) << o->name() << " sticks out on the right";
                EXPECT_GE(lo.y, v.center.y - v.halfExtents.y) << o->name() << " sticks out below";
                EXPECT_LE(hi.y, v.center.y + v.halfExtents.y) << o->name() << " sticks out above";
                // `boxes` holds only the buttons already visited on this panel, so each pair is
                // compared once. The comparisons are strict: a box ending at x = 2 and another
                // starting at x = 2 touch but do not overlap.
                for (const auto& [plo, phi] : boxes)
                    EXPECT_FALSE(lo.x < phi.x && plo.x < hi.x && lo.y < phi.y && plo.y < hi.y) << o->name() << " overlaps";
                boxes.push_back({lo, hi});
            }
            // Without this count the loop would pass on a panel where no button was found at all.
            EXPECT_EQ(buttons, 10);
        }
        // The gear that opens it, and the rest screen's.
        for (const char* scene : {"Scene1", "Rest"}) {
            ASSERT_TRUE(g.loadOnly(scene));
            // Wrapped in a std::string because comparing two `const char*` values would compare
            // addresses, not text.
            GameObject* gear = g.find(std::string(scene) == "Rest" ? "restgear" : "settingsbtn");
            ASSERT_NE(gear, nullptr);
            Vec2 lo, hi;
            gear->getComponent<BoxCollider>()->worldBounds(lo, hi);
            EXPECT_GE((hi.y - lo.y) * ppu, need * 0.999f) << scene;
            EXPECT_GE(lo.y, v.center.y - v.halfExtents.y) << scene << ": the gear sticks out below";
            EXPECT_GE(lo.x, v.center.x - v.halfExtents.x) << scene << ": the gear sticks out on the left";
        }
    }
}

TEST(GrownUps, EveryChoiceAppliesAtOnceAndIsKeptAcrossARestart) {
    // One folder serves three games in turn. The inner blocks destroy each game before the next
    // one opens the folder, which is what makes this a restart.
    std::string dir = makeTempDir("hh-grownups");
    {
        HeadlessGame g(HeadlessGame::Setup{.dataDir = dir, .systemLanguages = {"en_GB.UTF-8"}});
        toMenu(g);
        openPanel(g);
        EXPECT_EQ(picture(g, "easytouchbg"), "choice");
        EXPECT_EQ(picture(g, "playtime1bg"), "choice_on") << "no limit at first";
        EXPECT_EQ(shownText(g, "languagename"), "English");
        EXPECT_EQ(shownText(g, "adsline"), "Ads: never personalised,\nmade for children (child-directed).");
        EXPECT_FALSE(g->ads().screen().banner) << "no banner over the panel";
        for (const char* b : {"easytouch", "calmmotion", "playtime3", "soundstoggle"}) {
            g.press(b);
            g.run(0.2f);
        }
        EXPECT_EQ(picture(g, "easytouchbg"), "choice_on");
        EXPECT_EQ(picture(g, "calmmotionbg"), "choice_on");
        // The play-time choices exclude each other: pressing `playtime3` also takes the mark off
        // `playtime1`.
        EXPECT_EQ(picture(g, "playtime1bg"), "choice");
        EXPECT_EQ(picture(g, "playtime3bg"), "choice_on");
        EXPECT_EQ(picture(g, "soundstoggle"), "sounds_off");
        // The languages, each in its own words, on a panel in front; back closes it first.
        g.press("languagebtn");
        g.run(0.2f);
        ASSERT_TRUE(active(g, "LanguagePanel"));
        EXPECT_EQ(shownText(g, "lang8label"), "Polski");
        g.backKey();
        g.run(0.2f);
        EXPECT_FALSE(active(g, "LanguagePanel"));
        EXPECT_TRUE(active(g, "SoundPanel"));
        g.press("languagebtn");
        g.run(0.2f);
        g.press("lang2");
        g.run(0.2f);
        // Texts and voices switch at once.
        EXPECT_EQ(g->strings().language(), "de");
        EXPECT_EQ(shownText(g, "grownupstitle"), "Für Erwachsene");
        EXPECT_EQ(shownText(g, "languagename"), "Deutsch");
        ASSERT_NE(g->clips().find("random1"), nullptr);
        // The lookup key stays "random1" in every language; the clip's own name shows which
        // language's recording was found.
        EXPECT_EQ(g->clips().find("random1")->name, "de/random1");
        EXPECT_TRUE(traced(g, "language de"));
        g.backKey();
        g.run(0.2f);
        EXPECT_FALSE(active(g, "SoundPanel"));
        EXPECT_TRUE(g->ads().screen().banner) << "the menu's banner again";
        // The fallback of -1 differs from each expected value, so a key that was never written
        // fails, even where the expected value is 0, as with "Sounds".
        KeyValueStore& s = g->store();
        EXPECT_EQ(s.getInt("EasyTouch", -1), 1);
        EXPECT_EQ(s.getInt("ReducedMotion", -1), 1);
        EXPECT_EQ(s.getInt("PlayMinutes", -1), 20);
        EXPECT_EQ(s.getInt("Sounds", -1), 0);
        EXPECT_EQ(s.getInt("Language", -1), 2);
    }
    {
        HeadlessGame g(HeadlessGame::Setup{.dataDir = dir, .systemLanguages = {"en_GB.UTF-8"}});
        // Read before any scene is loaded, so the stored language has to be applied while the game
        // starts up, not when the panel opens.
        EXPECT_EQ(g->strings().language(), "de") << "the grown-up's choice, over the system's";
        toMenu(g);
        openPanel(g);
        EXPECT_EQ(picture(g, "easytouchbg"), "choice_on");
        EXPECT_EQ(picture(g, "calmmotionbg"), "choice_on");
        EXPECT_EQ(picture(g, "playtime3bg"), "choice_on");
        EXPECT_EQ(shownText(g, "languagename"), "Deutsch");
        // Off again, and back to no limit.
        for (const char* b : {"easytouch", "calmmotion", "playtime1"}) {
            g.press(b);
            g.run(0.2f);
        }
        // Switching off stores 0 and does not remove the key; a removed key would read as -1 here.
        EXPECT_EQ(g->store().getInt("EasyTouch", -1), 0);
        EXPECT_EQ(g->store().getInt("ReducedMotion", -1), 0);
        EXPECT_EQ(g->store().getInt("PlayMinutes", -1), 0);
    }
    // The command line's language still wins.
    HeadlessGame g(HeadlessGame::Setup{.dataDir = dir, .lang = "fr"});
    // The folder still holds language 2 ("de") from the first block, so "fr" can only come from
    // the setup.
    EXPECT_EQ(g->strings().language(), "fr");
}

// Plays until the scene changes, as a child would.
bool playOn(HeadlessGame& g, float maxSeconds) {
    // Steps at 60 frames a second until the scene differs from the one at the start. False means
    // that the time ran out: 300 seconds allow 18,000 frames.
    Autoplay a(g.engine(), {});
    std::string from = g.scene();
    std::vector<InputEvent> events;
    for (int f = 0; f < maxSeconds * 60 && g.scene() == from; ++f) {
        events.clear();
        a.step(events);
        g->frame(1 / 60.f, events);
    }
    return g.scene() != from;
}

// The wall clock the rest is timed by, set by the test.
struct Clock {
    // Static because `wallClock` is a plain function pointer, and a lambda can convert to one only
    // if it captures nothing. The value moves only when a test adds to it; `run` does not advance
    // it.
    static inline long long now = 1'800'000'000;
    // Member initialisers run before the constructor's body, so this saves the earlier function
    // before it is replaced, and the destructor can put it back.
    long long (*was)() = PlayTimer::wallClock;
    Clock() {
        PlayTimer::wallClock = [] { return now; };
    }
    ~Clock() { PlayTimer::wallClock = was; }
};

TEST(PlayTime, TenMinutesEndAtTheScenesEndWithARestOnlyAGrownUpEnds) {
    // Declared before the games so that it is destroyed after them; each game here sees the test's
    // clock for its whole life.
    Clock clock;
    std::string dir = makeTempDir("hh-rest");
    {
        HeadlessGame g(HeadlessGame::Setup{.dataDir = dir});
        g->store().setInt("PlayMinutes", 10);
        ASSERT_TRUE(g.load("Scene2"));
        // Ten minutes are 600 seconds: 599 stays just below the limit, and the 2 that follow cross
        // it.
        g.run(599);
        EXPECT_FALSE(traced(g, "rest due"));
        g.run(2);
        EXPECT_TRUE(traced(g, "rest due"));
        g.run(5);
        EXPECT_EQ(g.scene(), "Scene2") << "never in the middle of a scene";
        ASSERT_TRUE(playOn(g, 300));
        ASSERT_EQ(g.scene(), "Rest") << "the rest takes the next scene's turn";
        EXPECT_TRUE(traced(g, "rest show Scene3"));
        g.run(1);
        // The voice is checked only where the clip is present, so the test also passes without
        // that recording.
        if (g->clips().find("resttime")) {
            auto heard = g.sounds();
            EXPECT_NE(std::find(heard.begin(), heard.end(), "restvoice"), heard.end()) << "\"Time for a rest!\"";
        }
        EXPECT_EQ(shownText(g, "resttitle"), "Time for a rest!");
        EXPECT_FALSE(g->ads().screen().banner) << "no ad on the rest screen";
        EXPECT_TRUE(active(g, "restpicture"));
        // No press but the gear: a child's taps anywhere else, and the back key, change nothing.
        for (float x : {-5.5f, 0.f, 6.f})
            for (float y : {-3.f, 0.f, 3.f}) g.tap(x, y);
        g.backKey();
        g.run(30);
        EXPECT_EQ(g.scene(), "Rest");
        EXPECT_FALSE(g->gate().isOpen());
        g.press("restgear");
        g.run(0.2f);
        EXPECT_FALSE(active(g, "GoOnPanel")) << "behind the gate";
        g.answerGate();
        g.run(0.2f);
        ASSERT_TRUE(active(g, "GoOnPanel"));
        g.press("restclosebtn");  // the grown-up lets the rest go on
        g.run(0.2f);
        EXPECT_FALSE(active(g, "GoOnPanel"));
        EXPECT_EQ(g.scene(), "Rest");
    }
    // A restart within 10 minutes comes back to the rest screen; the gate and "Play on" end it.
    clock.now += 300;
    {
        // 300 of the 600 seconds have passed on the wall clock, so the rest still holds.
        HeadlessGame g(HeadlessGame::Setup{.dataDir = dir});
        g.load("Scene1");
        g.run(0.5f);
        ASSERT_EQ(g.scene(), "Rest");
        g.press("restgear");
        g.run(0.2f);
        g.answerGate();
        g.run(0.2f);
        g.press("goonbtn");
        g.run(0.5f);
        // Scene3 was due before the restart, but the game returns to the menu: the scene waiting
        // behind the rest does not outlive the program.
        EXPECT_EQ(g.scene(), "Scene1") << "after a restart the game goes on from the menu";
        EXPECT_TRUE(traced(g, "rest goon Scene1"));
        // A fresh count: the menu's "Play" after ten more minutes brings the rest again.
        toMenu(g);
        // Time spent on the menu counts as play too. The rest still waits for a scene change,
        // which pressing "Play" brings about.
        g.run(600);
        g.press("Play");
        g.run(0.5f);
        ASSERT_EQ(g.scene(), "Rest");
        EXPECT_TRUE(traced(g, "rest show Minigame"));
        // "Play on" goes to the scene that was next.
        g.press("restgear");
        g.run(0.2f);
        g.answerGate();
        g.run(0.2f);
        g.press("goonbtn");
        g.run(0.5f);
        EXPECT_EQ(g.scene(), "Minigame");
    }
    // Only 60 seconds on, well inside the ten minutes, so a start without the rest screen shows
    // that "Play on" ended it and not the passing of time.
    clock.now += 60;
    {
        HeadlessGame g(HeadlessGame::Setup{.dataDir = dir});
        g.load("Scene1");
        g.run(0.5f);
        EXPECT_EQ(g.scene(), "Scene1") << "the rest was ended by a grown-up";
        g.press("okbtn");
        g.run(600);
        g.press("Play");
        g.run(0.5f);
        // This rest is deliberately left running, so that the last block has one to outlast.
        ASSERT_EQ(g.scene(), "Rest");
    }
    // Past 10 minutes a restart plays again.
    clock.now += 601;
    // 601 seconds after that rest began, one past the limit. The stored "RestAt" must be gone as
    // well, not merely ignored.
    HeadlessGame g(HeadlessGame::Setup{.dataDir = dir});
    g.load("Scene1");
    g.run(0.5f);
    EXPECT_EQ(g.scene(), "Scene1");
    EXPECT_FALSE(g->store().hasKey("RestAt"));
}

// The rest screen opened by name, with no limit run out: "Play on" still ends it, at the menu.
TEST(PlayTime, ARestOpenedByNameGoesOnToTheMenu) {
    // No play limit is set and no scene is waiting behind the rest, so "Play on" has to fall back
    // to the menu.
    HeadlessGame g;
    ASSERT_TRUE(g.load("Rest"));
    g.run(0.5f);
    g.press("restgear");
    g.run(0.2f);
    g.answerGate();
    g.run(0.2f);
    ASSERT_TRUE(active(g, "GoOnPanel"));
    g.press("goonbtn");
    g.run(0.5f);
    EXPECT_EQ(g.scene(), "Scene1");
    EXPECT_TRUE(traced(g, "rest goon Scene1"));
}

// The whole game by autoplay with ads that fill: no full-screen ad before the
// child has played 120 s, and every request non-personalised though the
// consent question was answered "Yes".
TEST(GrownUps, NoInterstitialInTheFirstTwoMinutesAndNoneIsPersonalised) {
    // Statics outlive scenes, and so an earlier whole play in this program: start as a fresh run does.
    CollisionScript::ArrowCheck = 1;
    Minigame::isGrounded = false;
    Minigame::earned = {};
    Minigame::replaying = false;
    HeadlessGame g;
    std::vector<double> shows;
    int requests = 0, npa = 0;
    bool heldBack = false;
    g->addTraceListener([&](std::string_view ev) {
        // `rfind` with position 0 tests only the start of the text, so it means "begins with". The
        // time is noted as the event arrives, which keeps `shows` in order and its front the
        // earliest.
        if (ev.rfind("ads interstitial show ", 0) == 0) shows.push_back(g->time().realtime);
        heldBack |= ev.find("no interstitial: the game started ") != std::string_view::npos;
        if (ev.find(" load ca-app-pub") != std::string_view::npos) {
            // `npa` is raised only inside this branch, so it can equal `requests` only if each
            // counted request carried the extra.
            ++requests;
            npa += ev.find("extras=npa:1") != std::string_view::npos;
        }
    });
    ASSERT_TRUE(g.load("Scene1"));
    Autoplay a(g.engine(), {});
    std::vector<InputEvent> events;
    Autoplay::Status status = Autoplay::Status::playing;
    // At most 72,000 frames, or 20 minutes of play. Running out leaves the status at `playing`,
    // which fails the check below just as a real failure does.
    for (int f = 0; f < 1200 * 60 && status == Autoplay::Status::playing; ++f) {
        events.clear();
        status = a.step(events);
        g->frame(1 / 60.f, events);
    }
    ASSERT_EQ(status, Autoplay::Status::finished) << a.failure();
    EXPECT_EQ(g->store().getInt("ConsentSet", -1), 1);
    ASSERT_FALSE(shows.empty()) << "the breaks after 120 s still show one";
    EXPECT_GE(shows.front(), 120);
    EXPECT_TRUE(heldBack) << "the minigame's break shows none";
    // Keeps the next comparison from passing as 0 == 0 when no ad was requested.
    EXPECT_GT(requests, 3);
    EXPECT_EQ(npa, requests);
}

}  // namespace
}  // namespace hh::test
