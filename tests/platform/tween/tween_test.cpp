/*
 * Checks tweens from the bottom up: text keys turned into requests, the easing curves, then tweens
 * running on objects in a real engine. Tests using the fixture start a tween, step the engine with
 * frames() and compare the object's state, the number of tweens left and the completions noted by
 * Recorder. Frames serve as the clock, so an expected value follows from the number of frames run.
 * Completions can also call back into the test through onDone, which lets it start, stop or remove
 * things in the middle of a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_system.h"

namespace hh {
namespace {

// With this step 60 frames make one second, so 0.1 s is 6 frames, 0.3 s is 18 and 0.5 s is 30. The
// frame counts below are worked out from it.
constexpr float kFrame = 1 / 60.f;

// Records each completion with the frame it came in and the object's state then.
class Recorder : public Script {
    HH_COMPONENT(Recorder)
public:
    // Holds copies, since the object moves on after the completion. The tweens count shows whether
    // the finishing tween was still registered at that moment: 1 for one that loops, 0 for one
    // that is over.
    struct Call {
        uint64_t frame;
        Vec3 scale, position;
        int tweens;
    };
    std::vector<Call> calls;
    // Optional hook that runs after the entry is stored, so the entry shows the state before the
    // hook changes anything.
    std::function<void()> onDone;
    void done() {
        calls.push_back({engine().time().frameCount, transform().localScale(), transform().position(),
                         tween::count(&gameObject())});
        if (onDone) onDone();
    }
};
HH_MESSAGES(Recorder, done)
HH_FIELDS(Recorder)

struct TweenTest : ::testing::Test {
    // The order of these members matters: the object is created from the engine and the recorder
    // is added to the object, each in its initializer.
    Engine e;
    GameObject* o = e.createObject("box");
    Recorder* rec = o->addComponent<Recorder>();
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(kFrame);
    }
    Vec3 pos() const { return o->transform().position(); }
    Vec3 scl() const { return o->transform().localScale(); }
    float rawZ() const { return o->transform().localEulerAnglesRaw().z; }
    size_t errors() {
        size_t n = 0;
        for (const auto& [level, text] : e.log().lines()) n += level == LogLevel::error;
        return n;
    }
};

TEST(TweenKeys, MatchWithoutCaseAndRejectUnknownKeys) {
    struct Case {
        const char* key;
        const char* value;
        bool ok;
    };
    const Case cases[] = {
        {"easeType", "easeOutElastic", true}, {"easetype", "EASEOUTELASTIC", true}, {"loopType", "pingPong", true},
        {"looptype", "2", true},              {"onComplete", "spoonDg", true},      {"isLocal", "true", true},
        {"Time", "0.5", true},                {"position", "1, 2, 3", true},        {"easetype", "wobbly", false},
        {"looptype", "bounce", false},        {"time", "soon", false},              {"colour", "1", false},
        {"oncompletetarget", "Scene3", false}, {"time", "0.5s", false},     {"delay", "1 2", false},
        {"position", "1, 2, 3, 4", false},    {"position", "1, 2", false}};
    for (const Case& c : cases) {
        Log log;
        TweenRequest r;
        EXPECT_EQ(setTweenKey(r, c.key, c.value, &log), c.ok) << c.key << "=" << c.value;
        // A refused pair leaves exactly one log line and an accepted pair none. The log is new for
        // each case, so the lines do not add up.
        EXPECT_EQ(log.lines().size(), c.ok ? 0u : 1u) << c.key;
    }
    TweenRequest a, b;
    setTweenKey(a, "easeType", "easeOutElastic", nullptr);
    setTweenKey(a, "loopType", "pingPong", nullptr);
    setTweenKey(a, "onComplete", "scaleeffect", nullptr);
    setTweenKey(b, "easetype", "easeoutelastic", nullptr);
    setTweenKey(b, "looptype", "pingpong", nullptr);
    setTweenKey(b, "oncomplete", "scaleeffect", nullptr);
    // Spelling must not survive into the request, because starting a tween with an equal request
    // leaves the running one alone.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, (TweenRequest{.easetype = Ease::easeOutElastic, .looptype = LoopType::pingPong,
                               .oncomplete = "scaleeffect"}));
}

TEST(TweenEase, EndpointsAndTheGameCurves) {
    // Walks the enum by number, so it relies on values without gaps. An ease added after
    // easeInOutElastic would not be reached unless the bound is moved.
    for (int i = 0; i <= static_cast<int>(Ease::easeInOutElastic); ++i) {
        auto e = static_cast<Ease>(i);
        EXPECT_NEAR(ease(e, 0), 0, 1e-6) << easeName(e);
        EXPECT_NEAR(ease(e, 1), 1, 1e-6) << easeName(e);
        EXPECT_EQ(easeFromName(easeName(e)), e);
    }
    struct Case {
        Ease e;
        float t, v;
    };
    // Two of the values by hand: easeOutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and easeOutBounce at
    // 0.5 lies on its second arc, 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
    const Case cases[] = {
        {Ease::linear, 0.3f, 0.3f},
        {Ease::easeOutQuad, 0.5f, 0.75f},
        {Ease::easeOutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::easeOutBounce, 0.5f, 0.765625f},
        {Ease::easeOutBounce, 0.9f, 0.988125f},
        {Ease::easeOutElastic, 0.075f, 1.f},                       // the phase shift: the wave crosses zero
        {Ease::easeOutElastic, 0.15f, 1 + std::exp2(-1.5f)},       // first crest, a quarter period later
        {Ease::easeInOutElastic, 0.5f, 0.5f},
        {Ease::easeInOutElastic, 0.5375f, 1.f},                    // period 0.3 in each half, shift 0.075
        {Ease::spring, 0.5f, (std::sin(0.5f * 3.14159265f * (0.2f + 2.5f * 0.125f)) * std::pow(0.5f, 2.2f) + 0.5f) * 1.6f},
        {Ease::spring, 2.f, 1.f},                                  // clamped
        {Ease::easeInOutBack, 0.5f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(ease(c.e, c.t), c.v, 1e-5) << easeName(c.e) << " at " << c.t;
    // Both ends are compared exactly, since a punched scale has to come back to precisely where it
    // began.
    EXPECT_EQ(punchCurve(0), 0);
    EXPECT_EQ(punchCurve(1), 0);
    // At 0.075, a quarter of the 0.3 period, the sine is 1 and only the decay 2^(-10 * 0.075) is
    // left.
    EXPECT_NEAR(punchCurve(0.075f), std::exp2(-0.75f), 1e-6);
}

TEST_F(TweenTest, MoveWaitsForNextFrameReadsStartAfterDelayAndEndsExactly) {
    o->transform().setPosition({0, 0, 0});
    tween::move(o, {.x = 3, .delay = 0.5f, .easetype = Ease::linear});
    frames(29);  // within the delay
    EXPECT_EQ(pos(), (Vec3{0, 0, 0}));
    o->transform().setPosition({0, 7, -2});  // y and z are read when it starts
    // Frame 60 in all: 30 frames of delay and 30 of the 60 running frames, so x is half of 3.
    frames(31);
    EXPECT_NEAR(pos().x, 1.5f, 1e-3);
    EXPECT_EQ(pos().y, 7);
    frames(30);
    EXPECT_EQ(pos(), (Vec3{3, 7, -2}));
    EXPECT_EQ(tween::count(o), 0);
}

TEST_F(TweenTest, DefaultsAreOneSecondEaseOutExpo) {
    tween::move(o, {.x = 1});
    frames(30);
    EXPECT_NEAR(pos().x, ease(Ease::easeOutExpo, 0.5f), 1e-3);
    // Still running at frame 59 and gone at frame 60, which pins the default time to one second.
    frames(29);
    EXPECT_EQ(tween::count(o), 1);
    frames(1);
    EXPECT_EQ(pos().x, 1);
    EXPECT_EQ(tween::count(o), 0);
}

TEST_F(TweenTest, StartedInAStepWaitsForTheNextFrame) {
    rec->onDone = nullptr;
    tween::move(o, {.x = 1, .time = 0.1f, .easetype = Ease::linear, .oncomplete = "done"});
    frames(6);
    ASSERT_EQ(rec->calls.size(), 1u);
    // the completion starts the next tween within frame 6: it must not move in frame 6
    rec->onDone = [&] { tween::move(o, {.x = 2, .time = 1, .easetype = Ease::linear}); };
    tween::move(o, {.x = 0, .time = 0.1f, .easetype = Ease::linear, .oncomplete = "done"});
    frames(6);
    ASSERT_EQ(rec->calls.size(), 2u);
    // The completion has started the next move in this very frame, and x must still stand at the
    // end of the previous one.
    EXPECT_EQ(pos().x, 0);
    frames(1);
    // One frame of a one second linear run from 0 to 2 covers 2 / 60.
    EXPECT_NEAR(pos().x, 2 * kFrame, 1e-4);
}

TEST_F(TweenTest, SpeedWinsOverTime) {
    // A distance of 4 at speed 2 takes 2 s, or 120 frames. The time of 10 s has no effect.
    tween::move(o, {.x = 4, .time = 10, .speed = 2, .easetype = Ease::linear, .oncomplete = "done"});
    frames(119);
    EXPECT_TRUE(rec->calls.empty());
    frames(1);
    ASSERT_EQ(rec->calls.size(), 1u);
    EXPECT_EQ(pos().x, 4);
}

TEST_F(TweenTest, PingPongCompletesAfterEveryHalf) {
    tween::scale(o, {.x = 0.9f, .time = 0.3f, .easetype = Ease::easeOutElastic, .looptype = LoopType::pingPong,
                     .oncomplete = "done", .oncompletetarget = o});
    frames(18 * 4);
    ASSERT_EQ(rec->calls.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // Each half lasts 18 frames, so the completions come in frames 18, 36, 54 and 72.
        EXPECT_EQ(rec->calls[i].frame, 18 * (i + 1));
        EXPECT_EQ(rec->calls[i].scale.x, i % 2 == 0 ? 0.9f : 1.f) << i;  // exact end of each half
        EXPECT_EQ(rec->calls[i].tweens, 1);
    }
}

TEST_F(TweenTest, LoopSnapsBackBeforeCompletionAndWaitsDelayAgain) {
    tween::move(o, {.x = 1, .time = 0.5f, .delay = 0.25f, .easetype = Ease::linear, .looptype = LoopType::loop,
                    .oncomplete = "done"});
    frames(45);  // delay 15 frames, run 30
    ASSERT_EQ(rec->calls.size(), 1u);
    EXPECT_EQ(rec->calls[0].position.x, 0);  // already back at the start
    frames(15);  // the delay again
    EXPECT_NEAR(pos().x, 0, 1e-6);
    // 30 frames after the snap back: 15 of delay and 15 of the 30 running frames, so halfway.
    frames(15);
    EXPECT_NEAR(pos().x, 0.5f, 1e-3);
    // Frame 90. A round is 45 frames with its delay, so the second completion falls here.
    frames(15);
    EXPECT_EQ(rec->calls.size(), 2u);
}

TEST_F(TweenTest, NoneIsOverBeforeItsCompletionRuns) {
    tween::scale(o, {.y = 2, .time = 0.2f, .oncomplete = "done"});
    frames(12);
    ASSERT_EQ(rec->calls.size(), 1u);
    // Unlike a looping tween, which still counts as 1 during its completion, this one is already
    // gone when done runs.
    EXPECT_EQ(rec->calls[0].tweens, 0);
    EXPECT_EQ(rec->calls[0].scale, (Vec3{1, 2, 1}));
}

TEST_F(TweenTest, SameKindReplacesSilentlyOtherKindsRunBeside) {
    tween::scale(o, {.x = 2, .time = 1, .easetype = Ease::linear, .looptype = LoopType::pingPong,
                     .oncomplete = "done"});
    tween::move(o, {.y = 5, .time = 1, .easetype = Ease::linear});
    frames(30);
    tween::scale(o, {.x = 0.5f, .time = 1, .easetype = Ease::linear});
    // The old scale, the move and the new scale. The old one is counted until the new one takes
    // its first step in the next frame.
    EXPECT_EQ(tween::count(o), 3);
    frames(1);  // the new scale starts from where the old one stood
    EXPECT_EQ(tween::count(o), 2);
    frames(29);
    EXPECT_NEAR(pos().y, 5, 1e-4);  // move untouched
    frames(30);
    EXPECT_EQ(scl().x, 0.5f);
    EXPECT_TRUE(rec->calls.empty());  // the replaced one never completed
}

TEST_F(TweenTest, IdenticalRequestLeavesTheRunningOneUndisturbed) {
    const TweenRequest r{.x = 2, .time = 1, .easetype = Ease::linear, .oncomplete = "done", .oncompletetarget = o};
    tween::scale(o, r);
    frames(30);
    tween::scale(o, r);
    frames(30);
    // Had the second call restarted the tween, nothing would have completed before frame 90.
    ASSERT_EQ(rec->calls.size(), 1u);  // the first ran on to its end at 1 s
    EXPECT_EQ(rec->calls[0].frame, 60u);
    EXPECT_EQ(tween::count(o), 0);
    // one value different: it replaces
    tween::scale(o, {.x = 3, .time = 1, .easetype = Ease::linear});
    frames(30);
    tween::scale(o, {.x = 3, .time = 1.01f, .easetype = Ease::linear});
    frames(2);
    EXPECT_EQ(tween::count(o), 1);
}

TEST_F(TweenTest, AngleRuleMakesOneCorrection) {
    struct Case {
        float start, requested, end, speed, seconds;
    };
    // The request is shifted by at most one turn of 360 towards the start. From 354.92 to -11.72
    // is -366.64; adding 360 leaves -6.64 and an end of 348.28. From 0 to 1080 one turn is taken
    // off and two remain, while 90 from 0 stays as it is.
    const Case cases[] = {
        {354.92f, -11.72f, 348.28f, 0, 1},  // 6.64 degrees backwards, not 366.64
        {10, 350, -10, 20, 1},
        {350, 10, 370, 20, 1},
        {0, 1080, 720, 600, 1.2f},   // two turns forward
        {0, -1080, -720, 300, 2.4f},  // two turns backward
        {5, -15000, -14640, 20, 732.25f},
        {0, 90, 90, 90, 1},
    };
    for (const Case& c : cases) {
        Engine e;
        GameObject* g = e.createObject("g");
        g->transform().setLocalEulerAngles({0, 0, c.start});
        TweenRequest r{.z = c.requested, .time = c.seconds, .easetype = Ease::linear};
        // A speed of 0 in the table means the case runs by time. Otherwise speed decides and
        // seconds is the expected duration: 720 degrees at 600 a second take 1.2 s, and 14645 at
        // 20 take 732.25 s.
        if (c.speed > 0) r.speed = c.speed;
        tween::rotate(g, r);
        const int n = static_cast<int>(std::lround(c.seconds * 60));
        for (int i = 0; i < n / 2; ++i) e.frame(kFrame);
        float start = mathf::wrapAngle(c.start);
        // Reads the raw angle, because a wrapped one could not tell 720 from 0. At this point n /
        // 2 of n frames have run, so the angle lies at that share of the way.
        EXPECT_NEAR(g->transform().localEulerAnglesRaw().z, start + (c.end - start) * (n / 2) / float(n), 0.05f)
            << c.requested;
        // Stops one frame short of the end, so the checks catch a run that ends early as well as
        // one that ends late.
        for (int i = n / 2; i < n - 1; ++i) e.frame(kFrame);
        EXPECT_EQ(tween::count(g), 1) << c.requested;
        e.frame(kFrame);
        EXPECT_EQ(tween::count(g), 0) << c.requested;
        EXPECT_FLOAT_EQ(g->transform().localEulerAnglesRaw().z, c.end) << c.requested;
    }
}

TEST_F(TweenTest, LongRunsEndOnTheirFrameAtFiftyFramesASecond) {
    // A frame time of 1/50 in float is a little short of 0.02: a fixed
    // tolerance let these runs end a frame late.
    for (float seconds : {17.2f, 29.1f}) {
        Engine e2;
        GameObject* g = e2.createObject("g");
        tween::move(g, {.x = 1, .time = seconds, .easetype = Ease::linear});
        // 17.2 s gives 860 frames and 29.1 s gives 1455. Rounding is needed because the float
        // product can land just below the whole number, and a plain cast would lose a frame.
        const int n = static_cast<int>(std::lround(seconds * 50));
        for (int i = 0; i < n; ++i) e2.frame(1 / 50.f);
        EXPECT_EQ(tween::count(g), 0) << seconds;
        EXPECT_EQ(g->transform().position().x, 1) << seconds;
    }
}

TEST_F(TweenTest, LoopedSpinRestartsWithoutAJump) {
    // From 0 the 1080 is corrected to 720, which at 600 degrees a second takes 1.2 s, or 72
    // frames.
    tween::rotate(o, {.z = 1080, .speed = 600, .easetype = Ease::linear, .looptype = LoopType::loop});
    frames(71);
    float before = o->transform().eulerAngles().z;
    frames(1);  // end of the run: 720 and 0 are the same orientation
    EXPECT_NEAR(o->transform().eulerAngles().z, 0, 1e-3);
    frames(1);
    // The frame before the end stood at 710, seen as 350, and the first frame of the new round is
    // at 10. Wrapped, the difference is 20, two even steps across the restart.
    EXPECT_NEAR(mathf::wrapAngle(o->transform().eulerAngles().z - before), 2 * 10.f, 1e-2);  // 10 degrees a frame
}

TEST_F(TweenTest, PunchSwingsAndEndsExactlyOnTheStartScale) {
    o->transform().setLocalScale({1.3f, 0.7f, 1});
    // The expected values below come from punchCurve alone, so the spring given here must not
    // change the swing.
    tween::punchScale(o, {.x = 1, .y = 1, .time = 1, .easetype = Ease::spring});
    frames(5);  // t = 1/12
    EXPECT_NEAR(scl().x, 1.3f + punchCurve(5 / 60.f), 1e-4);
    EXPECT_NEAR(scl().y, 0.7f + punchCurve(5 / 60.f), 1e-4);
    EXPECT_EQ(scl().z, 1);
    frames(55);
    EXPECT_EQ(scl(), (Vec3{1.3f, 0.7f, 1}));
    EXPECT_EQ(tween::count(o), 0);
}

TEST_F(TweenTest, StopLeavesItWherePauseFreezesResumeContinues) {
    tween::move(o, {.x = 1, .time = 1, .easetype = Ease::linear, .oncomplete = "done"});
    tween::scale(o, {.x = 2, .time = 1, .delay = 0.5f, .easetype = Ease::linear});
    frames(15);
    tween::pause(o);
    Vec3 frozen = pos();
    // Paused frames count neither for the move nor for the delay of the scale.
    frames(120);
    EXPECT_EQ(pos(), frozen);
    EXPECT_EQ(scl().x, 1);
    tween::resume(o);
    // 30 unpaused frames by now: the move is halfway and the scale has only just used up its
    // delay.
    frames(15);  // the rest of the delay
    EXPECT_NEAR(pos().x, 0.5f, 1e-3);
    EXPECT_NEAR(scl().x, 1, 1e-6);
    frames(15);
    EXPECT_NEAR(scl().x, 1.25f, 1e-3);
    // Ends both tweens where they stand, with x at 1.25 after a quarter of the scale's run, and
    // without calling done.
    tween::stop(o);
    Vec3 here = pos();
    frames(60);
    EXPECT_EQ(pos(), here);
    EXPECT_NEAR(scl().x, 1.25f, 1e-3);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(tween::count(o), 0);
}

TEST_F(TweenTest, DiscardOldestKeepsTheOthers) {
    tween::move(o, {.x = 1, .time = 1, .easetype = Ease::linear});
    tween::scale(o, {.x = 2, .time = 1, .easetype = Ease::linear});
    // The move was started first, so it is the one dropped. It has not taken a step yet, which is
    // why x stays 0.
    tween::discardOldest(o);
    frames(60);
    EXPECT_EQ(pos().x, 0);
    EXPECT_EQ(scl().x, 2);
}

TEST_F(TweenTest, TimeScaleTwoEndsInHalfTheRealTime) {
    e.setTimeScale(2);
    tween::move(o, {.x = 1, .time = 1, .oncomplete = "done"});
    // Each frame now counts as 2 / 60 s of game time, so the one second run needs 30 frames and is
    // not over after 29.
    frames(29);
    EXPECT_TRUE(rec->calls.empty());
    frames(1);  // 0.5 s of real time
    ASSERT_EQ(rec->calls.size(), 1u);
    EXPECT_EQ(pos().x, 1);
}

TEST_F(TweenTest, DestroyedObjectEndsItsTweensWithoutCompletion) {
    GameObject* other = e.createObject("other");
    // The completion goes to the box, which stays alive, so an empty call list shows that the
    // tween ended silently and not that its receiver was missing.
    tween::move(other, {.x = 1, .time = 0.1f, .oncomplete = "done", .oncompletetarget = o});
    frames(3);
    // Taken before destroy, so that a later tween can name a target that no longer exists.
    const ObjectRef gone(other);
    e.destroy(other);
    frames(10);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(e.tweens().size(), 0u);
    // a completion target that is gone: nothing happens
    GameObject* third = e.createObject("third");
    tween::move(third, {.x = 1, .time = 0.1f, .oncomplete = "done", .oncompletetarget = gone});
    frames(10);
    EXPECT_EQ(third->transform().position().x, 1);
}

TEST_F(TweenTest, IsLocalWorksInTheParentsSpace) {
    GameObject* child = e.createObject("child", &o->transform());
    o->transform().setPosition({10, 0, 0});
    o->transform().setLocalEulerAngles({0, 0, 90});
    tween::move(child, {.x = 1, .time = 0.5f, .islocal = true});
    tween::rotate(child, {.z = 30, .time = 0.5f, .islocal = true});
    frames(30);
    EXPECT_NEAR(child->transform().localPosition().x, 1, 1e-5);
    // The parent is turned by 90 degrees, so one unit along the child's local x shows up as one
    // unit along world y.
    EXPECT_NEAR(child->transform().position().y, 1, 1e-5);  // parent turned by 90
    EXPECT_NEAR(child->transform().localEulerAngles().z, 30, 1e-4);
    tween::move(child, {.x = 12, .time = 0.5f});  // world space
    frames(30);
    EXPECT_NEAR(child->transform().position().x, 12, 1e-4);
}

TEST_F(TweenTest, CallsOnNothingDoNothingAndTheLookupReportsOnce) {
    tween::move(nullptr, {.x = 1});
    // The chained setters must also cope with having no renderer, since callers do not check
    // between the calls.
    fluent::color(nullptr, white(0), 1).setEase(Ease::linear).setDelay(1);
    tween::stop(nullptr);
    frames(2);
    EXPECT_EQ(errors(), 0u);
    // The lookup logs the missing object once, and the scale call that receives its result must
    // not add a second error.
    tween::scale(rec->need("nowhere"), {.x = 1});
    EXPECT_EQ(errors(), 1u);
    EXPECT_TRUE(e.log().contains("Recorder: no active object \"nowhere\""));
}

TEST_F(TweenTest, FluentMoveAndColour) {
    auto* sr = o->addComponent<SpriteRenderer>();
    sr->color = white(1);
    bool moved = false;
    fluent::move(o, {2, 0, 0}, 1).setEase(Ease::linear).setDelay(0.5f).onComplete([&] { moved = true; });
    int colourDone = 0;
    fluent::color(sr, white(0), 0.5f).setLoops(-1).onComplete([&] { ++colourDone; });
    frames(15);
    EXPECT_NEAR(sr->color.a, 1 - ease(Ease::easeOutQuad, 0.5f), 1e-3);  // default ease
    o->transform().setPosition({1, 0, 0});                             // still in its delay: this is its start
    frames(15);
    EXPECT_EQ(sr->color.a, 1);  // restart: back to the start value
    // Frame 60: the move left its delay after frame 30 with x at 1, so half of the way to 2 is
    // 1.5.
    frames(30);
    EXPECT_NEAR(pos().x, 1.5f, 1e-3);
    // Stops tweens started from a request and leaves the fluent ones alone, so the move still
    // completes at frame 90.
    tween::stop(o);  // keyed only
    frames(30);
    EXPECT_TRUE(moved);
    EXPECT_EQ(pos().x, 2);
    EXPECT_EQ(colourDone, 0);  // endless: never complete
    EXPECT_EQ(tween::count(o), 1);
    // The endless colour tween is the last one left, and it ends because the renderer it works on
    // is gone.
    e.removeComponent(sr);
    frames(1);
    EXPECT_EQ(tween::count(o), 0);
}

TEST_F(TweenTest, FluentLoopCountCompletesOnceAfterTheLast) {
    int done = 0;
    fluent::move(o, {1, 0, 0}, 0.25f).setLoops(3).setEase(Ease::easeInOutBack).onComplete([&] { ++done; });
    // Three rounds of 0.25 s are 45 frames, so nothing may have completed after 44.
    frames(44);
    EXPECT_EQ(done, 0);
    frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(pos().x, 1);
}

TEST_F(TweenTest, CompletionMayStopAndStartTweensOnItsOwnObject) {
    rec->onDone = [&] {
        // Stops the pingPong tween from inside its own completion, while it is still registered.
        // It must not go on to its second half, so done is called once.
        tween::stop(o);
        tween::move(o, {.x = -1, .time = 0.1f, .easetype = Ease::linear});
        tween::scale(o, {.x = 3, .time = 0.1f});
    };
    tween::scale(o, {.x = 2, .time = 0.1f, .looptype = LoopType::pingPong, .oncomplete = "done"});
    // 6 frames for the first half and about as many for the new tweens, with frames to spare to
    // show that nothing else runs.
    frames(20);
    EXPECT_EQ(rec->calls.size(), 1u);
    EXPECT_EQ(pos().x, -1);
    EXPECT_EQ(scl().x, 3);
    EXPECT_EQ(e.tweens().size(), 0u);
}

TEST_F(TweenTest, AFluentColourEndsWithItsRendererNotOnANewOneInItsPlace) {
    auto* sr = o->addComponent<SpriteRenderer>();
    sr->color = white(1);
    fluent::color(sr, white(0), 1).setEase(Ease::linear);
    // removed by a completion, after the colour's step of that frame
    rec->onDone = [&] { e.removeComponent(sr); };
    tween::move(o, {.x = 1, .time = 0.05f, .oncomplete = "done"});
    // 0.05 s is 3 frames, so the move completes in the last of these and its hook removes the
    // renderer while the colour tween still has most of its second to go.
    frames(3);
    auto* fresh = o->addComponent<SpriteRenderer>();  // likely at the freed address
    fresh->color = white(1);
    frames(10);
    // A tween that knew its renderer by address alone could go on fading the new one, and the
    // alpha would have dropped below 1 within these 10 frames.
    EXPECT_EQ(fresh->color.a, 1);
    EXPECT_EQ(tween::count(o), 0);
}

}  // namespace
}  // namespace hh
