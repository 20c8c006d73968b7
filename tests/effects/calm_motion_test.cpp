// Calm motion ("ReducedMotion" 1): the looping decorations stand still, and
// what carries the game on keeps its time, so a scene finishes as fast.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/autoplay.h"
#include "app/child_runs.h"
#include "content/registry.h"
#include "effects/calm_motion.h"
#include "minigame/destroy_obj.h"
#include "minigame/minigame.h"
#include "minigame/wall_generate.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "support/headless_game.h"
#include "touch/collision_script.h"

namespace hh {
namespace {

using test::HeadlessGame;

// Equality is exact, with no tolerance, so the smallest drift in any component counts as movement.
struct Pose {
    Vec3 position, angles, scale;
    friend bool operator==(const Pose&, const Pose&) = default;
};
Pose pose(const GameObject& o) {
    const Transform& t = o.transform();
    return {t.position(), t.localEulerAnglesRaw(), t.localScale()};
}

// Whether the object's pose changes in `seconds` of frames.
bool moves(Engine& e, GameObject& o, float seconds) {
    // The reference is the pose before the first frame, so an effect that snaps the object
    // elsewhere on its first frame and then rests still counts as moving. Each later frame is
    // compared with that first pose; ten seconds is 600 frames, and the first difference ends the
    // wait.
    Pose first = pose(o);
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        e.frame(1 / 60.f);
        if (!(pose(o) == first)) return true;
    }
    return false;
}

TEST(CalmMotion, EveryLoopingEffectStandsStillAndMovesWithoutIt) {
    for (const char* type : {"jellyeffect", "scale2", "ScaleBtnEffect", "ArrowEffect", "ButtonEffect", "Rotation",
                             "LoopRotate", "beltrotate", "niddle", "LeftArrowEffect", "rightarrow",
                             "DownArrowEffect", "arrowneweffect"}) {
        for (bool calm : {false, true}) {
            SCOPED_TRACE(std::string(type) + (calm ? ", calm" : ""));
            Engine e;
            // Stored before the component is added, so an effect that reads the setting only once,
            // as it starts, finds it too.
            e.store().setInt(kReducedMotionKey, calm ? 1 : 0);
            GameObject* o = e.createObject("item");
            o->transform().setPosition({1, 2, 0});
            o->addComponent(ComponentRegistry::game().create(type));
            EXPECT_EQ(moves(e, *o, 10), !calm);
        }
    }
}

TEST(CalmMotion, TheMenusPlayStandsStill) {
    for (bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "calm" : "lively");
        HeadlessGame g;
        g->store().setInt(kReducedMotionKey, calm ? 1 : 0);
        g.load("Scene1");
        g.press("acceptbtn");
        g.run(0.2f);
        g.press("okbtn");
        g.run(4.5f);  // the menu slides in and its buttons pop in
        GameObject* play = g.find("Play");
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(moves(g.engine(), *play, 10), !calm);
        // Standing still is not enough: a button frozen halfway through its pop-in would pass the
        // check above, so the calm one must also have reached full size.
        if (calm) {
            EXPECT_EQ(play->transform().localScale(), (Vec3{1, 1, 1}));
        }
    }
}

TEST(CalmMotion, TheMinigamesButtonsNeitherTurnNorPulse) {
    // These are static and outlive any one game, so a test run earlier in the same program could
    // leave them changed. They are set before the scene loads.
    Minigame::SingleTapButton = Minigame::DoubleTapButton = Minigame::isGrounded = false;
    Minigame::earned = {};
    Minigame::replaying = false;
    WallGenerate::PrevNumberStore = 1;
    DestroyObj::CamMovementStop = true;
    HeadlessGame g;
    g->store().setInt(kReducedMotionKey, 1);
    ASSERT_TRUE(g.loadOnly("Minigame"));
    auto live = [&] { return g.find("SingleTap")->getComponent<BoxCollider>()->enabled(); };
    // Waits at most 600 frames for the button's collider to switch on; the assertion after it
    // tells a live button from a wait that ran out.
    for (int i = 0; i < 600 && !live(); ++i) g.frames(1);
    ASSERT_TRUE(live());
    // Ten seconds waiting at the first wall: the hinted button is simply larger, and still.
    std::set<std::pair<float, float>> scales;
    for (const char* b : {"SingleTap", "DoubelTap"}) {
        Vec3 angles = g.find(b)->transform().localEulerAnglesRaw();
        Vec3 scale = g.find(b)->transform().localScale();
        for (int f = 0; f < 600; ++f) {
            g.frames(1);
            ASSERT_EQ(g.find(b)->transform().localEulerAnglesRaw(), angles) << b;
            ASSERT_EQ(g.find(b)->transform().localScale(), scale) << b;
        }
        scales.insert({scale.x, scale.y});
    }
    // A set drops duplicates: with no button hinted it would hold only 1, with both hinted only
    // 1.12. Equality therefore needs one of each, whichever button has the hint.
    EXPECT_EQ(scales, (std::set<std::pair<float, float>>{{1.f, 1.f}, {1.12f, 1.12f}})) << "one button hinted";
}

// Game seconds autoplay takes from the scene's load to the next scene.
double finishSeconds(const std::string& scene, const std::string& next, bool calm) {
    // Static as well, so it is set again to give the lively and the calm run the same start.
    CollisionScript::ArrowCheck = 1;
    HeadlessGame g;
    g->store().setInt(kReducedMotionKey, calm ? 1 : 0);
    if (!g.load(scene)) return -1;
    Autoplay::Settings s;
    s.finalScene = next;
    Autoplay a(g.engine(), s);
    double start = g->time().time;
    std::vector<InputEvent> events;
    for (int f = 0; f < 300 * 60; ++f) {
        // Emptied each frame, so that a press already handed to the engine is not sent again with
        // the next one.
        events.clear();
        if (a.step(events) != Autoplay::Status::playing) break;
        g.engine().frame(1 / 60.f, events);
    }
    // Autoplay may stop by finishing, by failing or by using up its 300 seconds of frames; the
    // scene reached decides. The start time is subtracted because the clock may have run during
    // the load.
    return g.scene() == next ? g->time().time - start : -1;
}

TEST(CalmMotion, EveryWorkSceneFinishesAsFast) {
    for (const auto& [scene, next] : workScenes()) {
        SCOPED_TRACE(scene);
        double lively = finishSeconds(scene, next, false), calm = finishSeconds(scene, next, true);
        // Both runs must be checked for -1 first: two runs that never finished would differ by 0
        // and pass the comparison.
        ASSERT_GT(lively, 0);
        ASSERT_GT(calm, 0);
        EXPECT_NEAR(calm, lively, 0.5);
    }
}

}  // namespace
}  // namespace hh
