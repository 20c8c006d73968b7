// The runner minigame as a small child plays it: each wall is reached by
// exactly one of the two jumps, with room to spare, and the other one misses
// clearly; the right button pulses; a graze is never a landing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "minigame/destroy_obj.h"
#include "minigame/jump_hint.h"
#include "minigame/minigame.h"
#include "minigame/wall_generate.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprites.h"
#include "support/headless_game.h"

namespace hh {
namespace {

void resetStatics() {
    // Statics outlive scenes, and so tests in one program.
    Minigame::SingleTapButton = Minigame::DoubleTapButton = Minigame::isGrounded = false;
    Minigame::earned = {};  // what a failed run earned for its replay
    Minigame::replaying = false;
    WallGenerate::PrevNumberStore = 1;
    DestroyObj::CamMovementStop = true;
}

using Box = Box2D;
Box boxOf(const Collider2D& c) { return c.worldBox(); }
const Collider2D* solid(const GameObject& o) {
    for (Collider2D* c : o.getComponents<Collider2D>())
        if (!c->isTrigger) return c;
    return nullptr;
}
bool pulsing(test::HeadlessGame& g, const char* button) {
    GameObject* b = g.find(button);
    return b && b->transform().localScale().x > 1.001f;
}
bool still(test::HeadlessGame& g, const char* button) {
    GameObject* b = g.find(button);
    return !b || b->transform().localScale() == Vec3{1, 1, 1};
}
float bar(test::HeadlessGame& g) { return g.find("ProgressBar")->getComponent<SpriteRenderer>()->size.x; }
bool live(test::HeadlessGame& g) {
    auto* c = g.find("SingleTap")->getComponent<BoxCollider>();
    return c && c->enabled();
}
void waitUntilLive(test::HeadlessGame& g) {
    for (int i = 0; i < 60 * 10 && !live(g); ++i) g.frames(1);
    ASSERT_TRUE(live(g));
}

}  // namespace

// One jump flown at one physics sub-step per frame, so the touch-down is seen
// where it happens.
struct Flight {
    enum class End { landed, side, over, shortfall } end = End::side;
    float back = 0, front = 0;  ///< runner's box at touch-down or where it passed the deck's height
    Box deck{};
    bool destroyed = false;
    float barAfter = 0;
};

class RunnerTuning : public ::testing::Test {
protected:
    void SetUp() override {
        resetStatics();
        ASSERT_TRUE(g.loadOnly("Minigame"));
        waitUntilLive(g);  // the opening empties the bar once more
    }
    void TearDown() override { resetStatics(); }

    // A wall copied from `original` (a template or the starting wall), far from the scene's own.
    GameObject* place(const char* original, float x) {
        GameObject* src = g.find(original);
        auto& templates = g.find("MainObj")->getComponent<WallGenerate>()->templates;
        for (ObjectRef& t : templates)
            if (!src && t->name() == original) src = t.get();
        EXPECT_NE(src, nullptr) << original;
        GameObject* w = g->instantiate(*src);
        w->transform().setPosition({x, WallGenerate::kRowY, 0});
        return w;
    }
    Box body(GameObject& wall) { return boxOf(*solid(wall.transform().find("Body")->gameObject())); }

    // Stands the runner against the kerb of `from`, as after a counted landing, and flies `jump`.
    Flight fly(GameObject& from, GameObject& to, const char* jump) {
        GameObject* runner = g.find("MainObj");
        Box kerb = boxOf(*solid(from)), me = boxOf(*solid(*runner));
        float halfW = (me.max.x - me.min.x) / 2, halfH = (me.max.y - me.min.y) / 2;
        runner->transform().setPosition({kerb.min.x - halfW - 0.0005f, kerb.min.y + halfH, 0});
        runner->getComponent<Rigidbody2D>()->velocity = {};
        Minigame::SingleTapButton = Minigame::DoubleTapButton = true;
        Minigame::isGrounded = false;
        g->frame(1 / 240.f);
        Flight f;
        f.deck = body(to);
        float before = bar(g);
        g->sendMessage(g.find("Minigame"), jump);
        const float dt = 1 / (240.f * g->time().timeScale);
        float lastBottom = boxOf(*solid(*runner)).min.y;
        bool decided = false;
        for (int i = 0; i < 240 * 8; ++i) {
            g->frame(dt);
            GameObject* r = g.find("MainObj");
            if (!r) {
                f.destroyed = true;
                break;
            }
            if (decided) continue;
            Box b = boxOf(*solid(*r));
            auto* rb = r->getComponent<Rigidbody2D>();
            // Coming down through the height of the wall's top.
            bool crossing = lastBottom > f.deck.max.y + 1e-4f && b.min.y <= f.deck.max.y + 1e-4f;
            if (b.max.x >= f.deck.min.x - 1e-3f && b.min.x < f.deck.max.x && b.min.y < f.deck.max.y - 1e-3f &&
                rb->velocity.x == 0) {
                f.end = Flight::End::side;  // stopped by the wall's side
                f.back = b.min.x, f.front = b.max.x;
                decided = true;
            } else if (crossing) {
                f.back = b.min.x, f.front = b.max.x;
                if (b.max.x <= f.deck.min.x)
                    f.end = Flight::End::shortfall;
                else if (b.min.x >= f.deck.max.x)
                    f.end = Flight::End::over;
                else
                    f.end = Flight::End::landed;
                decided = true;
            }
            lastBottom = b.min.y;
        }
        f.barAfter = bar(g) - before;
        return f;
    }

    test::HeadlessGame g;
};

// Every pair of walls at its spawn distance, and the first wall from the
// start (after a fresh start, and after a run whose last wall was a template 2).
TEST_F(RunnerTuning, FromEveryWallExactlyOneJumpLandsWithRoomToSpareAndTheOtherMissesClearly) {
    struct Case {
        const char* from;
        const char* to;
        float distance;
    };
    const Case cases[] = {
        {"Wall1", "Wall1", 3.33f}, {"Wall1", "Wall2", 4.f},   {"Wall2", "Wall1", 4.32f},
        {"Wall2", "Wall2", 5.f},   {"Wall0", "Wall1", 3.33f}, {"Wall0", "Wall1", 4.32f},
    };
    int rightShort = 0, rightLong = 0;
    for (const Case& c : cases) {
        for (const char* jump : {"SingleTap", "DoubleTap"}) {
            SCOPED_TRACE(std::string(c.from) + " -> " + c.to + " at " + std::to_string(c.distance) + ", " + jump);
            SetUp();
            GameObject* from = place(c.from, 200);
            GameObject* to = place(c.to, 200 + c.distance);
            std::string hint = jumphint::rightButton(*g.find("MainObj"), *from, *to);
            bool right = hint == (std::string(jump) == "SingleTap" ? "SingleTap" : "DoubelTap");
            Flight f = fly(*from, *to, jump);
            if (right) {
                (std::string(jump) == "SingleTap" ? rightShort : rightLong)++;
                ASSERT_EQ(f.end, Flight::End::landed);
                float kerb = boxOf(*solid(*to)).min.x;
                EXPECT_GE(f.back - f.deck.min.x, 0.3f);
                EXPECT_GE(kerb - f.front, 0.3f);
                EXPECT_FALSE(f.destroyed);
                EXPECT_NEAR(f.barAfter, 0.15f, 1e-4f);
                // It rolls on to the kerb and stops there, where the next jump starts.
                GameObject* r = g.find("MainObj");
                EXPECT_NEAR(boxOf(*solid(*r)).max.x, kerb, 2e-3f);
                EXPECT_EQ(r->getComponent<Rigidbody2D>()->velocity.x, 0);
            } else {
                // Short of the wall, over it, or against its side well below the top: never a graze.
                ASSERT_NE(f.end, Flight::End::landed);
                if (f.end == Flight::End::shortfall) { EXPECT_GE(f.deck.min.x - f.front, 0.2f); }
                if (f.end == Flight::End::over) { EXPECT_GE(f.back - f.deck.max.x, 0.2f); }
                EXPECT_TRUE(f.destroyed);
                EXPECT_EQ(f.barAfter, 0);
            }
        }
    }
    // Both jumps have walls of their own.
    EXPECT_EQ(rightShort, 2);
    EXPECT_EQ(rightLong, 4);
}

}  // namespace hh

namespace hh {

// From the start only the long jump reaches the first wall; the short hop
// bumps into the wall's side below its top. The side is solid but no ground.
TEST_F(RunnerTuning, AShortHopAgainstAWallsSideIsNoLandingAndTheRunFails) {
    WallGenerate* w = g.find("MainObj")->getComponent<WallGenerate>();
    ASSERT_EQ(w->Walls.size(), 2u);
    GameObject* wall = w->Walls[1].get();
    Box side = body(*wall);
    auto* flag = wall->transform().find("Flag")->gameObject().getComponent<SpriteRenderer>();
    g.run(0.3f);
    ASSERT_TRUE(pulsing(g, "DoubelTap"));
    ASSERT_TRUE(still(g, "SingleTap"));
    g.press("SingleTap");
    bool againstSide = false;
    for (int i = 0; i < 60 * 6 && g.find("MainObj"); ++i) {
        Box b = boxOf(*solid(*g.find("MainObj")));
        if (std::fabs(b.max.x - side.min.x) < 2e-3f && b.min.y < side.max.y - 0.1f) againstSide = true;
        EXPECT_EQ(bar(g), 0);
        EXPECT_FALSE(Minigame::SingleTapButton || Minigame::DoubleTapButton);
        EXPECT_EQ(flag->color.a, 0);
        g.frames(1);
    }
    EXPECT_TRUE(againstSide);
    EXPECT_EQ(g.find("MainObj"), nullptr);
    auto sounds = g.sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "GameFail"), sounds.end());
    EXPECT_NE(g.find("ReplayBtn"), nullptr);
    EXPECT_TRUE(still(g, "SingleTap") && still(g, "DoubelTap"));
}

namespace {

struct Outcome {
    bool won = false, lost = false;
    int landings = 0;
    bool bothPulsed = false;    // the hint must name one button only
    bool pulseAfterPress = false;  // a button still pulsing once the press took effect
    bool pulseAfterEnd = false;    // a button pulsing after the win or the failure
};

// One run, pressing the pulsing button (or, `contrary`, the other one) at a
// random moment while it pulses; a press that finds the buttons off is
// simply made again a little later, as a child would.
Outcome play(uint32_t seed, bool contrary) {
    resetStatics();
    // Ten frames a second: the physics takes the same sub-steps whatever the frame time.
    test::HeadlessGame::Setup setup;
    setup.seed = seed;
    setup.dt = 0.1f;
    test::HeadlessGame g(setup);
    Outcome run;
    if (!g.loadOnly("Minigame")) return run;
    for (int i = 0; i < 100 && !live(g); ++i) g->frame(0.1f);  // the opening, in large steps
    if (!live(g)) return run;
    std::mt19937 rng(seed * 7919u + (contrary ? 1 : 0));
    std::uniform_real_distribution<float> delay(0.f, 0.8f);
    int due = -1;  // frames until the press
    for (int frame = 0; frame < 10 * 240; ++frame) {
        bool s = pulsing(g, "SingleTap"), d = pulsing(g, "DoubelTap");
        if (s && d) run.bothPulsed = true;
        if (due < 0 && (s || d)) due = static_cast<int>(delay(rng) * 10);
        if (due == 0) {
            const char* hinted = s ? "SingleTap" : d ? "DoubelTap" : nullptr;
            if (hinted) {
                bool wantShort = (std::string(hinted) == "SingleTap") != contrary;
                bool ready = Minigame::SingleTapButton;
                g.press(wantShort ? "SingleTap" : "DoubelTap");
                if (ready && !Minigame::SingleTapButton) {  // the jump went off
                    if (!still(g, "SingleTap") || !still(g, "DoubelTap")) run.pulseAfterPress = true;
                    due = -1;
                } else {
                    due = static_cast<int>(delay(rng) * 4);
                }
            } else {
                due = -1;  // between two peaks of the pulse: look again
            }
        } else if (due > 0) {
            --due;
        }
        g.frames(1);
        if (g.find("NextBtn")) run.won = true;  // shown at success only
        if (!g.find("MainObj")) run.lost = true;
        if (run.won || run.lost) break;
        run.landings = static_cast<int>(std::lround(bar(g) / WallGenerate::kStep));
    }
    if (run.won) run.landings = 26;
    g.run(0.5f);
    if (!still(g, "SingleTap") || !still(g, "DoubelTap")) run.pulseAfterEnd = true;
    return run;
}

}  // namespace

TEST(RunnerChild, FollowingThePulseWinsEveryOneOf200RunsAndPressingTheOtherLosesAtTheFirstWall) {
    int wins = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        Outcome follow = play(seed, false);
        EXPECT_TRUE(follow.won) << "after " << follow.landings << " landings";
        wins += follow.won;
        EXPECT_FALSE(follow.bothPulsed);
        EXPECT_FALSE(follow.pulseAfterPress);
        EXPECT_FALSE(follow.pulseAfterEnd);
        Outcome other = play(seed, true);
        EXPECT_TRUE(other.lost);
        EXPECT_EQ(other.landings, 0);
        EXPECT_FALSE(other.pulseAfterEnd);
    }
    EXPECT_EQ(wins, 200);
    resetStatics();
}

}  // namespace hh
