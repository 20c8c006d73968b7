// Easy touch ("EasyTouch" 1): taps do what drags do. A tap lifts the item, a
// tap anywhere sends it gliding through the same drag frames, so the same
// rules fire in the same order; a tap on it puts it back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/autoplay.h"
#include "app/child_runs.h"
#include "platform/render/sprites.h"
#include "support/headless_game.h"
#include "touch/collision_script.h"
#include "touch/dg.h"
#include "touch/easy_touch.h"
#include "touch/scene_registry.h"
#include "touch/scene_counters.h"

namespace hh {
namespace {

using test::HeadlessGame;

// Sits on the scene object beside its script and notes every method the drop
// rules (and the hammer's contact) call there, in order.
class RuleSpy : public Script {
    HH_COMPONENT(RuleSpy)
public:
    std::vector<std::string> calls;
    void spoonmovein() { calls.push_back("spoonmovein"); }
    void moveitem() { calls.push_back("moveitem"); }
    void moveitem2() { calls.push_back("moveitem2"); }
    void brushout() { calls.push_back("brushout"); }
    void btntrue() { calls.push_back("btntrue"); }
    void itemsmovein() { calls.push_back("itemsmovein"); }
    void backscene() { calls.push_back("backscene"); }
    void paintmove() { calls.push_back("paintmove"); }
    void butonsout() { calls.push_back("butonsout"); }
};
HH_MESSAGES(RuleSpy, spoonmovein, moveitem, moveitem2, brushout, btntrue, itemsmovein, backscene, paintmove,
            butonsout)
HH_FIELDS(RuleSpy)

struct Played {
    bool finished = false;
    std::vector<std::string> calls, chummi;
    int drags = 0;  // presses that moved before they ended
};

enum class Child { drags, dragsWithEasyTouch, taps };

Played play(const std::string& scene, const std::string& next, Child child) {
    CollisionScript::ArrowCheck = 1;
    Played p;
    HeadlessGame g;
    if (child == Child::dragsWithEasyTouch) g->store().setInt(kEasyTouchKey, 1);
    if (!g.load(scene)) return p;
    auto* spy = g.find(scene)->addComponent<RuleSpy>();
    Autoplay::Settings s;
    s.finalScene = next;
    s.tapOnly = child == Child::taps;
    s.tapMisses = 0;  // a tap beside an item may lift its neighbour first: same rules, another order
    Autoplay a(g.engine(), s);
    std::vector<InputEvent> events;
    bool down = false, moved = false;
    for (int f = 0; f < 300 * 60; ++f) {
        events.clear();
        if (a.step(events) != Autoplay::Status::playing) break;
        for (const InputEvent& ev : events) {
            if (ev.phase == PointerPhase::began) down = true, moved = false;
            if (ev.phase == PointerPhase::moved && down) moved = true;
            if (ev.phase == PointerPhase::ended) {
                p.drags += down && moved;
                down = false;
            }
        }
        if (g.scene() == scene) p.calls = spy->calls;
        g.engine().frame(1 / 60.f, events);
    }
    p.finished = g.scene() == next;
    for (const auto& [level, line] : g.log().lines())
        if (line.rfind("Chummi", 0) == 0) p.chummi.push_back(line);
    return p;
}

TEST(EasyTouch, TapsAloneFinishEverySceneWithTheDragsRulesInTheirOrder) {
    int scenes = 0;
    for (const auto& [scene, next] : workScenes()) {
        if (sceneEntry(scene)->plan != PlayPlan::drag) continue;  // the loader's arrow: no item to drag
        ++scenes;
        SCOPED_TRACE(scene);
        Played drag = play(scene, next, Child::drags);
        ASSERT_TRUE(drag.finished);
        ASSERT_FALSE(drag.calls.empty());
        Played taps = play(scene, next, Child::taps);
        EXPECT_TRUE(taps.finished);
        EXPECT_EQ(taps.drags, 0);
        EXPECT_EQ(taps.calls, drag.calls);
        EXPECT_EQ(taps.chummi, drag.chummi);
        // Dragging still works with Easy touch on.
        Played both = play(scene, next, Child::dragsWithEasyTouch);
        EXPECT_TRUE(both.finished);
        EXPECT_GT(both.drags, 0);
        EXPECT_EQ(both.calls, drag.calls);
    }
    EXPECT_EQ(scenes, 4);
}

struct EasyScene : ::testing::Test {
    HeadlessGame g;
    void SetUp() override { g->store().setInt(kEasyTouchKey, 1); }
    dg* armed(const char* name, float seconds = 30) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (GameObject* o = g.find(name))
                if (auto* d = o->getComponent<dg>(); d && d->enabled()) {
                    g.run(0.1f);  // its start step has run
                    return d;
                }
            g.frames(1);
        }
        return nullptr;
    }
    float alpha(const char* name) { return g.find(name)->getComponent<ToolkitSprite>()->color.a; }
};

TEST_F(EasyScene, ATapLiftsTheItemAndATapOnItPutsItBack) {
    ASSERT_TRUE(g.load("Scene3"));
    g.run(1);
    dg* spoon = armed("sandspoon");
    ASSERT_NE(spoon, nullptr);
    Vec3 home = g.find("sandspoon")->transform().localPosition();
    g.press("sandspoon");
    EXPECT_TRUE(spoon->lifted());
    EXPECT_EQ(alpha("Arrow3"), 1) << "lifted, it shows where it goes";
    EXPECT_EQ(g.find("sandspoon")->transform().localPosition(), home);
    g.run(1);
    EXPECT_TRUE(spoon->lifted()) << "it waits for the next tap";

    g.press("sandspoon");
    EXPECT_FALSE(spoon->lifted());
    EXPECT_EQ(alpha("Arrow3"), 0);
    EXPECT_EQ(g.find("sandspoon")->transform().localPosition(), home);
    EXPECT_EQ(g.find("sandspoon")->getComponent<dg>(), spoon) << "still on offer";

    // Lifted again, a tap anywhere sends it into the tub.
    int before = SceneCounters::integer("s3.counter");
    g.press("sandspoon");
    g.tap(5, 3);
    EXPECT_TRUE(spoon->gliding());
    bool taken = false;
    for (int i = 0; i < 90 && !taken; ++i) {
        g.frames(1);
        taken = g.find("sandspoon")->getComponent<dg>() == nullptr;
    }
    EXPECT_TRUE(taken) << "the tub's rule took it";
    g.run(3);
    EXPECT_NE(SceneCounters::integer("s3.counter"), before) << "the scene went on";
}

TEST_F(EasyScene, ATapOnTheHousePaintsItInAboutTwoSeconds) {
    ASSERT_TRUE(g.load("Scene4"));
    ASSERT_NE(armed("paint"), nullptr);
    // The pot, tapped straight away: the brush dips without being lifted first.
    Vec3 bucket = g.find("Bucket1")->transform().position();
    g.tap(bucket.x, bucket.y);
    g.run(1.5f);
    EXPECT_EQ(SceneCounters::integer("s4.PaintCounter") % 2, 1) << "still on its dipping leg while it dips";
    ASSERT_NE(armed("paint"), nullptr);
    ASSERT_EQ(SceneCounters::integer("s4.PaintCounter"), 2);
    float start = alpha("house");
    ASSERT_LT(start, 0.5f);
    Vec3 house = g.find("house")->transform().position();
    g.tap(house.x, house.y);
    double t0 = g->time().time;
    while (g.find("paint")->getComponent<dg>() && g->time().time - t0 < 10) g.frames(1);
    double took = g->time().time - t0;
    EXPECT_GT(alpha("house"), 1);
    EXPECT_GT(took, 1.6);
    EXPECT_LT(took, 3.2);
}

// The brush's touch box, at its ready place, reaches over the pots beside it:
// a tap on any pot, lifted first or not, dips the brush in that pot (not in a
// neighbour it passes on its way).
TEST_F(EasyScene, ATapOnAPotUnderTheBrushsTouchBoxDipsInThatPot) {
    for (bool liftedFirst : {false, true})
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE("Bucket" + std::to_string(k) + (liftedFirst ? ", lifted first" : ""));
            ASSERT_TRUE(g.load("Scene6"));
            g.run(4);
            g.press("btn");  // the lights
            dg* brush = armed("paint");
            ASSERT_NE(brush, nullptr);
            if (liftedFirst) {
                g.press("paint");
                ASSERT_TRUE(brush->lifted());
            }
            GameObject* pot = g.find("Bucket" + std::to_string(k));
            Vec3 at = pot->transform().position();
            g.tap(at.x, at.y + 0.2f);
            bool dipped = false;
            for (int i = 0; i < 120 && !dipped; ++i) {
                g.frames(1);
                dipped = g.find("paint")->getComponent<dg>() == nullptr;
            }
            ASSERT_TRUE(dipped) << "the pot's rule took the brush";
            g.run(0.1f);
            Color wall = g.find("wall1")->getComponent<ToolkitSprite>()->color;
            Color paint = pot->getComponent<ToolkitSprite>()->color;
            EXPECT_NEAR(wall.r, paint.r, 1e-3f);
            EXPECT_NEAR(wall.g, paint.g, 1e-3f);
            EXPECT_NEAR(wall.b, paint.b, 1e-3f);
        }
}

TEST_F(EasyScene, OffItDoesNothingATapAlone) {
    g->store().setInt(kEasyTouchKey, 0);
    ASSERT_TRUE(g.load("Scene3"));
    g.run(1);
    dg* spoon = armed("sandspoon");
    ASSERT_NE(spoon, nullptr);
    g.press("sandspoon");
    EXPECT_FALSE(spoon->lifted());
    EXPECT_EQ(alpha("Arrow3"), 0);
    g.tap(-0.64f, -1.82f);
    g.run(1);
    EXPECT_EQ(g.find("sandspoon")->getComponent<dg>(), spoon);
}

}  // namespace
}  // namespace hh
