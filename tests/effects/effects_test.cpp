/*
 * Steps a real Engine by hand and checks where the effect components have put an object's scale,
 * angle, position, colour or text. Most tests share the fixture's engine and its one object; the
 * table-driven motion tests build a fresh Engine for each row and create the component by its
 * registered name. Time moves only when a test asks for a frame, so expectations are frame counts:
 * one frame for the start step, then the duration in seconds times sixty. The number of tweens on
 * the object tells a motion that is still running from one that has ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/registry.h"
#include "effects/looping_effects.h"
#include "effects/meterscript.h"
#include "effects/timed_effects.h"
#include "platform/core/engine.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_system.h"

namespace hh {
namespace {

constexpr float kFrame = 1 / 60.f;

// Answers the same completion name as the effect, to count how often it is sent.
class ScaleSpy : public Script {
    HH_COMPONENT(ScaleSpy)
public:
    int calls = 0;
    void scaleeffect() { ++calls; }
};
// Messages are delivered by name, so scaleeffect must stay spelled as the effects send it, or
// calls would stay 0.
HH_MESSAGES(ScaleSpy, scaleeffect)
HH_FIELDS(ScaleSpy)

struct EffectTest : ::testing::Test {
    Engine e;
    GameObject* o = e.createObject("item");
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(kFrame);
    }
    Vec3 scl() const { return o->transform().localScale(); }
    // The raw angle is not wrapped to one turn, so it can be negative or count many turns.
    float rawZ() const { return o->transform().localEulerAnglesRaw().z; }
};

TEST(Effects, EveryTypeIsKnownToTheSceneFiles) {
    for (const char* name : {"jellyeffect", "scale2", "ScaleBtnEffect", "ArrowEffect", "ButtonEffect", "Rotation",
                             "LoopRotate", "beltrotate", "niddle", "LeftArrowEffect", "rightarrow",
                             "DownArrowEffect", "arrowneweffect", "fixrotation", "BlinkEffect", "SlideEffect",
                             "TimeHandler", "meterscript"})
        EXPECT_TRUE(ComponentRegistry::game().has(name)) << name;
}

TEST_F(EffectTest, JellySquashesThenAlternatesAndCallsScaleeffectOnce) {
    auto* spy = o->addComponent<ScaleSpy>();
    o->addComponent<jellyeffect>();
    // The spy sits on the same object as the effect, where the message arrives.
    frames(1);  // start step: the request waits for the next frame
    EXPECT_EQ(scl(), (Vec3{1, 1, 1}));
    frames(18);  // 0.3 s
    EXPECT_EQ(scl(), (Vec3{0.9f, 1, 1}));
    EXPECT_EQ(spy->calls, 1);
    frames(48);  // the second tween, 0.8 s towards (1, 0.9)
    EXPECT_EQ(scl(), (Vec3{1, 0.9f, 1}));
    frames(48);
    EXPECT_NEAR(scl().x, 0.9f, 0.01f);
    EXPECT_NEAR(scl().y, 1, 1e-4);
    // 600 frames are 10 s, a dozen more swings of 0.8 s. None of them sends the message again, and
    // one live tween shows that swings follow each other without piling up.
    frames(600);
    EXPECT_EQ(spy->calls, 1);
    EXPECT_EQ(tween::count(o), 1);
}

TEST_F(EffectTest, Scale2PulsesOnTheSpringCurve) {
    auto* spy = o->addComponent<ScaleSpy>();
    o->addComponent<scale2>();
    // One start frame, then 48 frames for 0.8 s: the first squash is as long as the later ones
    // here, unlike the 0.3 s of jellyeffect.
    frames(1 + 48);
    EXPECT_EQ(scl(), (Vec3{0.85f, 1, 1}));
    frames(48);
    EXPECT_EQ(scl(), (Vec3{1, 0.85f, 1}));
    frames(300);
    EXPECT_EQ(spy->calls, 1);
}

TEST_F(EffectTest, ButtonEffectSwingsBetweenPlusAndMinusFive) {
    o->addComponent<ButtonEffect>();
    frames(1);
    EXPECT_EQ(rawZ(), 5);  // turned at once in its start step
    // Rounded up to 14, the first whole frame past the end of a swing. An angle of -5 then reads
    // as 355, because eulerAngles wraps.
    const int half = 14;   // 10/45 s is 13.3 frames
    frames(half);
    EXPECT_FLOAT_EQ(o->transform().eulerAngles().z, 355);
    frames(half);
    EXPECT_FLOAT_EQ(o->transform().eulerAngles().z, 5);
    // removing the component leaves the object swinging
    e.removeComponent(o->getComponent<ButtonEffect>());
    // Half a swing later the angle has left 5, which only a tween outliving its component can do.
    frames(7);
    EXPECT_LT(rawZ(), 4);
    EXPECT_EQ(tween::count(o), 1);
}

TEST_F(EffectTest, RotationTurnsOnceSlowlyThenStops) {
    o->addComponent<Rotation>();
    frames(1);
    // With the start frame this stops one frame short of the end, so the tween must still be there
    // and be gone one frame later. The end is checked on the raw angle: -14640 wrapped would read
    // 120 and hide the forty full turns.
    frames(43935 - 1);  // 14645 degrees at 20 a second: 732.25 s
    EXPECT_EQ(tween::count(o), 1);
    frames(1);
    EXPECT_EQ(tween::count(o), 0);
    EXPECT_FLOAT_EQ(rawZ(), -14640);
}

TEST_F(EffectTest, SpinsAndNeedleByTheirSpeeds) {
    struct Case {
        const char* type;
        int framesPerRun;
        float end;
    };
    const Case cases[] = {{"LoopRotate", 72, 0}, {"beltrotate", 144, 0}, {"niddle", 29, 24}};
    for (const Case& c : cases) {
        Engine e2;
        GameObject* g = e2.createObject("g");
        g->addComponent(ComponentRegistry::game().create(c.type));
        // The first of these frames is the start step, so the run is still one frame short:
        // LoopRotate has used 71 of its 72.
        for (int i = 0; i < c.framesPerRun; ++i) e2.frame(kFrame);
        EXPECT_GT(std::fabs(g->transform().localEulerAnglesRaw().z - c.end), 0.1f) << c.type;  // not there yet
        e2.frame(kFrame);
        EXPECT_NEAR(g->transform().localEulerAnglesRaw().z, c.end, 1e-3) << c.type;
        // A tween is still alive after the full run, so the motion goes on.
        EXPECT_EQ(tween::count(g), 1) << c.type;
    }
}

TEST_F(EffectTest, ArrowsBobTowardsTheirOffsetAndDepth) {
    struct Case {
        const char* type;
        Vec3 target;
    };
    const Case cases[] = {{"LeftArrowEffect", {1.2f, 2, -1}},
                          {"rightarrow", {0.8f, 2, -1}},
                          {"DownArrowEffect", {1, 1.8f, -1}},
                          {"arrowneweffect", {0.8f, 1.8f, 0}}};
    for (const Case& c : cases) {
        Engine e2;
        GameObject* g = e2.createObject("arrow");
        // Placed before the component is added: the bob sets out from this point and has to come
        // back to it.
        g->transform().setPosition({1, 2, 3});
        g->addComponent(ComponentRegistry::game().create(c.type));
        // One start frame and 30 frames, 0.5 s, to the far end; the next 30 lead back.
        for (int i = 0; i < 31; ++i) e2.frame(kFrame);
        EXPECT_EQ(g->transform().position(), c.target) << c.type;
        for (int i = 0; i < 30; ++i) e2.frame(kFrame);
        EXPECT_EQ(g->transform().position(), (Vec3{1, 2, 3})) << c.type;
    }
}

TEST_F(EffectTest, FixrotationKeepsAChildUprightUnderATurningParent) {
    GameObject* child = e.createObject("child", &o->transform());
    child->addComponent<fixrotation>();
    o->addComponent<LoopRotate>();
    for (int i = 0; i < 40; ++i) {
        frames(1);
        EXPECT_NEAR(child->transform().eulerAngles().z, 0, 1e-3);
    }
    // The parent must really have turned, or the child's zero would prove nothing.
    EXPECT_GT(rawZ(), 100);
}

TEST_F(EffectTest, BlinkStartsHiddenAndNeverStops) {
    auto* sprite = o->addComponent<ToolkitSprite>();
    // A tint other than white, so that losing it shows.
    sprite->color = {0.3f, 0.6f, 0.9f, 1};
    auto* blink = o->addComponent<BlinkEffect>();
    frames(1);
    EXPECT_EQ(sprite->color, white(0));  // the first phase hides it, tint gone
    int changes = 0;
    Color last = sprite->color;
    for (int i = 0; i < 60 * 60; ++i) {
        frames(1);
        EXPECT_GE(blink->time, 0);
        EXPECT_LE(blink->time, 1);
        if (!(sprite->color == last)) ++changes;
        last = sprite->color;
        EXPECT_TRUE(last == white(0) || last == white(1));
    }
    // A minute at 0.5 s a phase gives about 120 changes; half of that leaves room for chance.
    EXPECT_GT(changes, 60);  // a phase lasts 0.5 s on average
}

TEST_F(EffectTest, BlinkWithoutASpriteSaysSoOnce) {
    o->addComponent<BlinkEffect>();
    // Ten frames, so a complaint repeated on each frame would be counted.
    frames(10);
    EXPECT_EQ(e.log().lines().size(), 1u);
    EXPECT_EQ(e.log().lines().back().first, LogLevel::error);
}

TEST_F(EffectTest, MeterDigitsCountToTheirLimitsAndWrapToOne) {
    std::vector<TextMesh*> t;
    for (int i = 1; i <= 5; ++i) {
        t.push_back(e.createObject("t" + std::to_string(i))->addComponent<TextMesh>());
        // Starts at "0", a value the meter does not show, so the "1" after one frame must come
        // from its start step.
        t.back()->text = "0";
    }
    o->addComponent<meterscript>();
    frames(1);
    for (TextMesh* m : t) EXPECT_EQ(m->text, "1");
    // 27 frames are 0.45 s, four steps of 0.1 s. The first digit goes from 1 to 5; the second,
    // with limit 4, goes 1, 2, 3, 4 and back to 1.
    frames(27);  // a little past 0.4 s
    EXPECT_EQ(t[0]->text, "5");
    EXPECT_EQ(t[1]->text, "1");

    // Over a few seconds each digit shows 1..limit in turn, each for 0.1 s, never 0.
    const int limits[5] = {9, 4, 7, 5, 8};
    // Per digit, the values in the order shown, and in runs the number of frames each one stayed.
    std::vector<std::vector<std::string>> seen(5);
    std::vector<std::vector<int>> runs(5);
    for (int f = 0; f < 60 * 5; ++f) {
        frames(1);
        for (int d = 0; d < 5; ++d) {
            if (seen[d].empty() || seen[d].back() != t[d]->text) {
                seen[d].push_back(t[d]->text);
                runs[d].push_back(0);
            }
            ++runs[d].back();
        }
    }
    for (int d = 0; d < 5; ++d) {
        int expect = std::stoi(seen[d].front());
        for (size_t k = 0; k < seen[d].size(); ++k) {
            EXPECT_EQ(seen[d][k], std::to_string(expect)) << "digit " << d + 1;
            // The first and last values may be cut off by the window, so only those between must
            // last the full 6 frames.
            if (k > 0 && k + 1 < seen[d].size()) {
                EXPECT_EQ(runs[d][k], 6) << "digit " << d + 1;
            }
            // With limit 4, 3 % 4 + 1 gives 4 and 4 % 4 + 1 gives 1, so 0 is never expected.
            expect = expect % limits[d] + 1;
        }
    }
}

}  // namespace
}  // namespace hh
