#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"

namespace hh {
namespace {

constexpr float kFrame = 1 / 60.f;

// Counts the delayed calls and routine steps that reach this one instance.
class Caller : public Script {
    HH_COMPONENT(Caller)
public:
    int hits = 0, steps = 0;
    uint64_t hitFrame = 0;
    void hit() {
        ++hits;
        hitFrame = engine().time().frameCount;
    }
    Routine ticks(float wait) {
        for (;;) {
            ++steps;
            co_await seconds(wait);
        }
    }
};
HH_MESSAGES(Caller, hit)
HH_FIELDS(Caller)

// Runs a hook in its late step, after the frame's delayed calls and routines.
class Late : public Script {
    HH_COMPONENT(Late)
public:
    std::function<void()> fn;
    void lateUpdate() override {
        if (fn) std::exchange(fn, nullptr)();
    }
};
HH_MESSAGES(Late)
HH_FIELDS(Late)

// Makes its delayed call from inside one step of the frame.
class StepCaller : public Script {
    HH_COMPONENT(StepCaller)
public:
    std::string when;
    uint64_t calledAt = 0, hitAt = 0;
    int hits = 0;
    void start() override { call("start"); }
    void update() override { call("update"); }
    void onMouseDown() override { call("press"); }
    void onTriggerEnter(BoxCollider&) override { call("contact"); }
    void hit() {
        ++hits;
        hitAt = engine().time().frameCount;
    }

private:
    void call(const char* step) {
        if (when != step || calledAt) return;
        calledAt = engine().time().frameCount;
        invoke("hit", 0.1f);
    }
};
HH_MESSAGES(StepCaller, hit)
HH_FIELDS(StepCaller)

struct SchedulerTest : ::testing::Test {
    Engine e;
    GameObject* o = e.createObject("o");
    Caller* c = o->addComponent<Caller>();
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(kFrame);
    }
};

TEST_F(SchedulerTest, DelayedCallRunsOnceOnTimeEvenAfterLongWaits) {
    // Long waits drifted a frame late: a float countdown at 60 frames a
    // second from 12 s on, a fixed slack at 50 frames a second from 17.2 s on.
    struct Case {
        int fps;
        float wait;
        int frames;
    };
    const Case cases[] = {{60, 0.1f, 6}, {60, 1, 60}, {60, 12, 720}, {60, 30, 1800}, {50, 17.2f, 860}, {50, 29.1f, 1455}};
    for (const Case& k : cases) {
        c->hits = 0;
        const uint64_t from = e.time().frameCount;
        c->invoke("hit", k.wait);
        c->invoke("nothing", k.wait);  // no such method: nothing happens
        for (int i = 0; i < k.frames + 5; ++i) e.frame(1.f / static_cast<float>(k.fps));
        EXPECT_EQ(c->hits, 1) << k.wait;
        EXPECT_EQ(c->hitFrame - from, static_cast<uint64_t>(k.frames)) << k.fps << " " << k.wait;
    }
    EXPECT_EQ(e.scheduler().pendingCount(), 0u);
}

// Made in frame F, a call of 0.1 s runs in frame F + 6 whichever step made it.
TEST(Scheduler, ADelayedCallMadeInsideAFrameWaitsItsFullDelay) {
    for (const char* when : {"start", "update", "press", "contact"}) {
        Engine e;
        GameObject* cam = e.createObject("cam");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        cam->transform().setPosition({0, 0, -10});
        GameObject* o = e.createObject("o");
        o->addComponent<BoxCollider>();
        auto* c = o->addComponent<StepCaller>();
        c->when = when;
        if (std::string(when) == "contact") {
            GameObject* other = e.createObject("other");
            other->addComponent<BoxCollider>()->isTrigger = true;
            other->addComponent<Rigidbody>();
        }
        e.frame(kFrame);
        Vec2 at = e.mainCamera()->worldToScreen({0, 0, 0}, e.screenSize());
        e.frame(kFrame, {{InputEvent::Kind::pointer, 0, PointerPhase::began, at}});
        for (int i = 0; i < 20; ++i) e.frame(kFrame);
        ASSERT_NE(c->calledAt, 0u) << when;
        EXPECT_EQ(c->hits, 1) << when;
        EXPECT_EQ(c->hitAt - c->calledAt, 6u) << when;
    }
}

TEST_F(SchedulerTest, GameTimeWaitsFollowTheTimeScale) {
    e.setTimeScale(2);
    c->invoke("hit", 1);
    c->startRoutine(c->ticks(0.5f));
    frames(29);
    EXPECT_EQ(c->hits, 0);
    frames(1);  // 0.5 s of real time
    EXPECT_EQ(c->hits, 1);
    EXPECT_EQ(c->steps, 3);  // first step at once, then every 15 frames
}

TEST_F(SchedulerTest, OnlyThatInstanceAndNotAfterItsObjectOrItselfIsGone) {
    Caller* twin = o->addComponent<Caller>();
    c->invoke("hit", 0.5f);
    frames(30);
    EXPECT_EQ(c->hits, 1);
    EXPECT_EQ(twin->hits, 0);

    GameObject* doomed = e.createObject("doomed");
    auto* d = doomed->addComponent<Caller>();
    d->invoke("hit", 0.5f);
    d->startRoutine(d->ticks(0.1f));
    twin->startRoutine(twin->ticks(0.1f));
    frames(6);
    EXPECT_EQ(twin->steps, 2);
    e.destroy(doomed);
    e.removeComponent(twin);
    frames(60);
    EXPECT_EQ(e.scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, ARemovedScriptsWorkDoesNotPassToANewOneInItsPlace) {
    // Removed after this frame's calls ran, then a fresh script of the same
    // type is added on the next frame, likely at the freed address.
    auto* late = o->addComponent<Late>();
    c->invoke("hit", 0.5f);
    c->startRoutine(c->ticks(0.1f));
    frames(2);
    late->fn = [&] { e.removeComponent(c); };
    frames(1);
    Caller* fresh = o->addComponent<Caller>();
    frames(60);
    EXPECT_EQ(fresh->hits, 0);
    EXPECT_EQ(fresh->steps, 0);
    EXPECT_EQ(e.scheduler().pendingCount(), 0u);
}

}  // namespace
}  // namespace hh
