// Issue 22: autoplay's child model (--mistakes P: each press 0.3-2.0 s late,
// the other jump with probability P) through the runner minigame, headless and
// without pictures. The README's table of 100 seeded runs per P comes from the
// same runs (bench/child_model); here fewer seeds keep the test quick under the
// sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ads/mob_ads_network.h"
#include "app/autoplay.h"
#include "app/child_runs.h"
#include "app/game.h"
#include "app/options.h"
#include "minigame/destroy_obj.h"
#include "minigame/minigame.h"
#include "minigame/wall_generate.h"
#include "platform/ads/ads_sdk.h"
#include "platform/overlay/parental_gate.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/rating/rating_popup.h"
#include "platform/render/sprites.h"
#include "support/headless_game.h"
#include "touch/collision_script.h"

namespace hh {
namespace {

void resetStatics() {
    // Statics outlive scenes, and so tests in one program: start as a fresh run does.
    Minigame::SingleTapButton = Minigame::DoubleTapButton = Minigame::isGrounded = false;
    Minigame::earned = {};
    Minigame::replaying = false;
    WallGenerate::PrevNumberStore = 1;
    DestroyObj::CamMovementStop = true;
    CollisionScript::ArrowCheck = 1;
}

TEST(ChildModel, EveryChildReachesScene2AtEachRateOfMistakes) {
    struct Row {
        float p;
        double medianReal;  ///< the median, real time, at most (the child's clock)
        double maxGame;     ///< every run within this much game time
    };
    // Targets of issue 22; the game time runs at the jumps' time scale (2 or 3)
    // while the child looks, so a child who never errs already takes about
    // 126 s of it (55 s of real time): the medians are held on real time.
    const Row rows[] = {{0.1f, 120, 300}, {0.25f, 120, 300}, {0.5f, 120, 300}};
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const int seeds = 8;  // about 0.7 s a run under the sanitizers
#else
    const int seeds = 25;
#endif
    auto content = test::HeadlessGame::repoContent();
    for (const Row& row : rows) {
        SCOPED_TRACE("P = " + std::to_string(row.p));
        std::vector<double> real;
        double maxGame = 0;
        int reached = 0, attempts = 0;
        for (uint32_t seed = 1; seed <= seeds; ++seed) {
            resetStatics();
            ChildRun r = playMinigameAsChild(content, row.p, seed, 600);
            EXPECT_TRUE(r.reached) << "seed " << seed;
            reached += r.reached;
            attempts += r.attempts;
            real.push_back(r.realSeconds);
            maxGame = std::max(maxGame, r.gameSeconds);
            // None in the game's first 120 s, and none within 120 s of the last one,
            // however often the child replays.
            EXPECT_LE(r.interstitials, static_cast<int>(r.realSeconds / 120)) << "seed " << seed;
        }
        EXPECT_EQ(reached, seeds);
        std::sort(real.begin(), real.end());
        EXPECT_LE(real[real.size() / 2], row.medianReal);
        EXPECT_LE(maxGame, row.maxGame);
        if (row.p >= 0.25f) {
            EXPECT_GT(attempts, seeds * 2);
        }  // the replays were played
    }
    resetStatics();
}

// What the child model pressed in one run of the minigame, as the screen saw
// it: how long after a press could be made it came (real seconds), and for
// a jump whether it took the button that did not pulse.
struct Press {
    double late = 0;
    bool jump = false, other = false;
};

std::vector<Press> childPresses(const std::shared_ptr<const Content>& content, float mistakes, uint32_t seed) {
    std::vector<Press> presses;
    Options o;
    o.seed = seed;
    o.autoplay = true;
    o.mistakes = mistakes;
    Game::Hooks hooks;
    hooks.store = [](Log&) { return std::make_unique<KeyValueStore>(); };
    Game game(content, o, std::move(hooks));
    Engine& e = game.engine();
    e.app().opener = nullptr;
    std::string error;
    if (!game.start("Minigame", error)) {
        ADD_FAILURE() << error;
        return presses;
    }
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
    Autoplay::Settings s;
    s.finalScene = "Scene2";
    s.mistakes = mistakes;
    s.seed = seed;
    Autoplay play(e, s);
    auto pulsing = [&](const char* name) {
        GameObject* b = e.find(name);
        return b && b->transform().localScale().x > 1.001f;
    };
    auto shown = [&](const char* name) {
        GameObject* b = e.find(name);
        auto* r = b ? b->getComponent<SpriteRenderer>() : nullptr;
        return r && r->color.a > 0.01f;
    };
    auto onScreen = [&](const char* name) {
        return e.mainCamera()->worldToScreen(e.find(name)->transform().position(), e.screenSize());
    };
    // Since when (real time) each press could be made; -1 while it cannot.
    double restSince = -1, pulseSince = -1, buttonSince = -1, liveSince = -1, clearSince = -1;
    // A pulse passes through its rest size at each turn: a button pulses
    // while it was larger within the last few frames.
    int singleSeen = -100, doubleSeen = -100;
    std::vector<InputEvent> events;
    for (int frame = 0; frame < 60 * 60 * 20; ++frame) {
        const double now = e.time().realtime;
        GameObject* runner = e.find("MainObj");
        auto* body = runner ? runner->getComponent<Rigidbody2D>() : nullptr;
        bool still = body && std::fabs(body->velocity.x) + std::fabs(body->velocity.y) < 0.01f;
        restSince = still ? (restSince < 0 ? now : restSince) : -1;
        if (pulsing("SingleTap")) singleSeen = frame;
        if (pulsing("DoubelTap")) doubleSeen = frame;
        bool hint = std::max(singleSeen, doubleSeen) >= frame - 4;
        pulseSince = hint ? (pulseSince < 0 ? now : pulseSince) : -1;
        bool button = e.activeSceneName() == "Minigame" && (shown("NextBtn") || shown("ReplayBtn"));
        buttonSince = button ? (buttonSince < 0 ? now : buttonSince) : -1;
        auto* box = e.find("SingleTap") ? e.find("SingleTap")->getComponent<BoxCollider>() : nullptr;
        bool live = box && box->enabled();
        liveSince = live ? (liveSince < 0 ? now : liveSince) : -1;
        // The ad's close, the gate's and the rating's are taps of another kind.
        bool panel = e.ads().screen().fullScreen != AdsScreen::FullScreen::none || e.gate().isOpen() ||
                     e.rating().visible();
        clearSince = !panel ? (clearSince < 0 ? now : clearSince) : -1;

        events.clear();
        Autoplay::Status st = play.step(events);
        if (st != Autoplay::Status::playing) {
            EXPECT_EQ(st, Autoplay::Status::finished) << play.failure();
            EXPECT_EQ(e.activeSceneName(), "Scene2");
            break;
        }
        for (const InputEvent& ev : events) {
            if (ev.kind != InputEvent::Kind::pointer || ev.phase != PointerPhase::began || panel) continue;
            Press p;
            if (buttonSince >= 0) {
                p.late = now - buttonSince;
            } else if (restSince >= 0 && pulseSince >= 0 && liveSince >= 0) {
                p.jump = true;
                p.late = now - std::max({restSince, pulseSince, liveSince, clearSince});
                Vec2 single = onScreen("SingleTap"), dbl = onScreen("DoubelTap");
                auto far = [&](Vec2 b) { return std::hypot(ev.position.x - b.x, ev.position.y - b.y); };
                bool pressedLong = far(dbl) < far(single);
                p.other = pressedLong != (doubleSeen > singleSeen);
            } else {
                ADD_FAILURE() << "a press at " << now << " s that could not be made";
                continue;
            }
            presses.push_back(p);
        }
        e.frame(1.f / 60, events);
    }
    return presses;
}

// Each press of the child model comes 0.3 to 2.0 s of real time after it
// could be made, spread over that span, and the child takes the other jump
// at the rate it is given. Real time: the jumps run the game's clock two or
// three times faster while the child looks.
TEST(ChildModel, ItsPressesComeAsLateAndAsOftenWrongAsItIsTold) {
    struct Row {
        float p;
        double fewest, most;  // the share of jumps on the other button
    };
    const Row rows[] = {{0, 0, 0}, {0.1f, 0.04, 0.18}, {0.25f, 0.17, 0.33}};
    auto content = test::HeadlessGame::repoContent();
    // A little more than the wait at most: the child first sees that the
    // runner has stopped (a tenth of a second) and does not look again within
    // half a second of its last press, which a short jump may not outlast.
    const double soonest = 0.3, latest = 2.0 + 0.3;
    for (const Row& row : rows) {
        SCOPED_TRACE("P = " + std::to_string(row.p));
        std::vector<Press> all;
        for (uint32_t seed = 1; seed <= 40 && all.size() < 300; ++seed) {
            resetStatics();
            std::vector<Press> run = childPresses(content, row.p, seed);
            all.insert(all.end(), run.begin(), run.end());
        }
        int jumps = 0, other = 0;
        double first = 1e9, last = 0;
        for (const Press& p : all) {
            EXPECT_GE(p.late, soonest - 1e-6) << (p.jump ? "a jump" : "a button");
            EXPECT_LE(p.late, latest) << (p.jump ? "a jump" : "a button");
            first = std::min(first, p.late);
            last = std::max(last, p.late);
            jumps += p.jump;
            other += p.other;
        }
        ASSERT_GE(jumps, 150);
        EXPECT_LT(first, 0.6) << "the quick presses";
        EXPECT_GT(last, 1.7) << "the slow presses";
        const double share = static_cast<double>(other) / jumps;
        EXPECT_GE(share, row.fewest) << other << " of " << jumps;
        EXPECT_LE(share, row.most) << other << " of " << jumps;
    }
    resetStatics();
}

// The same seed plays the same run; another seed another one.
TEST(ChildModel, ARunIsFixedByItsSeed) {
    auto content = test::HeadlessGame::repoContent();
    resetStatics();
    ChildRun a = playMinigameAsChild(content, 0.25f, 7, 600);
    resetStatics();
    ChildRun b = playMinigameAsChild(content, 0.25f, 7, 600);
    resetStatics();
    ChildRun c = playMinigameAsChild(content, 0.25f, 8, 600);
    resetStatics();
    EXPECT_EQ(a.gameSeconds, b.gameSeconds);
    EXPECT_EQ(a.attempts, b.attempts);
    EXPECT_NE(a.gameSeconds, c.gameSeconds);
}

TEST(ChildModel, TheFlagTakesAProbabilityAndNeedsAutoplay) {
    Options o;
    std::string error;
    EXPECT_TRUE(parseOptions({"--autoplay", "--mistakes", "0.25", "--seed", "3"}, o, error)) << error;
    EXPECT_EQ(o.mistakes, 0.25f);
    EXPECT_EQ(o.seed, 3u);
    for (const char* bad : {"-0.1", "1.5", "x", "", "nan", "inf"}) {
        Options q;
        EXPECT_FALSE(parseOptions({"--autoplay", "--mistakes", bad}, q, error)) << bad;
    }
    Options q;
    EXPECT_FALSE(parseOptions({"--mistakes", "0.1"}, q, error));
    EXPECT_NE(error.find("--mistakes needs --autoplay"), std::string::npos) << error;
    EXPECT_EQ(Options().mistakes, -1);  // without the flag: no child model
}

}  // namespace
}  // namespace hh
