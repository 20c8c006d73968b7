// The minigame's camera follow and the three background movers, on a bare engine.
#include <gtest/gtest.h>

#include <cmath>

#include "minigame/bg_scroll.h"
#include "minigame/bg_scrollling.h"
#include "minigame/camera_smooth_follow.h"
#include "minigame/destroy_obj.h"
#include "minigame/scroll_script.h"
#include "platform/core/engine.h"
#include "platform/render/sprites.h"

namespace hh {
namespace {

// These tests run the camera follow and the background movers on a bare engine, with no scene
// file, stepping it by hand at 60 frames a second. One fixture builds a runner and a camera
// already at rest behind it; the other supplies the objects and the material that the texture
// scroller works on. Tests then move the runner or change the time scale, run some frames and
// compare positions or offsets with values worked out by hand. The camera's stop flag is static,
// so its fixture sets it before and after each test.
class CameraFollow : public ::testing::Test {
protected:
    void SetUp() override {
        DestroyObj::CamMovementStop = true;
        runner = e.createObject("MainObj");
        runner->transform().setPosition({0, -1, 0});  // the camera's rest point: (0, 0, -20)
        cam = e.createObject("cam");
        cam->transform().setPosition({0, 0, -20});
        follow = cam->addComponent<CameraSmoothFollow>();
        follow->target = runner;
        follow->PosY = 1;
        follow->minX = 0;
        follow->maxX = 100;
        follow->minY = 0;
        follow->maxY = 0.5f;
        // The camera already sits at its wanted point, so this frame leaves it there without
        // speed. The one-step test relies on that.
        e.frame(dt);
    }
    void TearDown() override { DestroyObj::CamMovementStop = true; }
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so 0.2 s gives 12 frames even if the division
        // lands just below 12.
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) e.frame(dt);
    }
    Vec3 at() { return cam->transform().position(); }

    const float dt = 1 / 60.f;
    Engine e;
    GameObject* runner;
    GameObject* cam;
    CameraSmoothFollow* follow;
};

TEST_F(CameraFollow, OneStepIsTheCriticallyDampedSpring) {
    runner->transform().setPosition({5, -1, 0});  // wanted point (5, 0, -20)
    e.frame(dt);
    float w = 2 / 0.3f, x = w * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    // The formula takes current minus wanted, hence the negative sign. With no starting speed,
    // temp is just change * w * dt; x is about 0.111 and decay about 0.895, so the first frame
    // moves the camera only to about 0.028.
    float change = 0 - 5;
    float temp = change * w * dt;
    EXPECT_NEAR(at().x, 5 + (change + temp) * decay, 1e-5f);
    EXPECT_NEAR(at().y, 0, 1e-6f);
    EXPECT_NEAR(at().z, -20, 1e-6f);
    run(3);
    EXPECT_NEAR(at().x, 5, 1e-3f);
    EXPECT_LE(at().x, 5);  // settles without passing the wanted point
}

TEST_F(CameraFollow, HoldsAtMaxYWhileXKeepsFollowing) {
    // PosY lifts the wanted height to 5, far above maxY, so y must end on the limit exactly while
    // x is still free to move.
    runner->transform().setPosition({3, 4, 0});
    run(2);
    EXPECT_EQ(at().y, 0.5f);
    EXPECT_NEAR(at().x, 3, 0.01f);
    runner->transform().setPosition({8, 6, 0});
    run(2);
    EXPECT_EQ(at().y, 0.5f);
    EXPECT_NEAR(at().x, 8, 0.01f);
    runner->transform().setPosition({-4, -9, 0});  // below and left of the rectangle
    run(2);
    EXPECT_EQ(at().x, 0);
    EXPECT_EQ(at().y, 0);
}

TEST_F(CameraFollow, StaysExactlyWhereItIsOnceTheRunFailed) {
    runner->transform().setPosition({6, 0, 0});
    run(0.2f);
    // After 12 frames the camera is still on its way to x = 6, so a stop that let leftover speed
    // through would show.
    DestroyObj::CamMovementStop = false;
    Vec3 frozen = at();
    run(1);
    EXPECT_EQ(at(), frozen);
    e.destroy(runner);
    run(0.5f);
    EXPECT_EQ(at(), frozen);
    DestroyObj::CamMovementStop = true;  // a new run: no target left, nothing moves, nothing breaks
    run(0.5f);
    EXPECT_EQ(at(), frozen);
}

class Scrolling : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* n : {"collision", "partical1"}) e.createObject(n)->addComponent<ParticleSystem>();
        // Neither part is zero, so the later check can tell a restored offset from a cleared one.
        e.materials().setTextureOffset("sky", {0.1f, 0.3f});
    }
    GameObject* sky(float speed) {
        GameObject* o = e.createObject("sky");
        o->addComponent<SpriteRenderer>()->material = "sky";
        o->addComponent<bgScrollling>()->speed = speed;
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(1 / 60.f);
    }
    float offset() { return e.materials().textureOffset("sky").x; }
    size_t x1Lines() {
        size_t n = 0;
        // rfind with position 0 matches only at the start of the line.
        for (const auto& l : e.log().lines()) n += l.second.rfind("X1 :", 0) == 0;
        return n;
    }
    Engine e;
};

TEST_F(Scrolling, TextureOffsetFollowsProgramTimeAndTheTimeScale) {
    GameObject* bg = sky(0.25f);
    frames(30);  // 0.5 s of game time
    EXPECT_NEAR(offset(), 0.125f, 1e-4f);
    EXPECT_EQ(e.materials().textureOffset("sky").y, 0);
    EXPECT_EQ(x1Lines(), 30u);  // one line a frame
    for (const char* n : {"collision", "partical1"}) {
        auto* p = e.find(n)->getComponent<ParticleSystem>();
        EXPECT_TRUE(p->isPlaying()) << n;
        EXPECT_EQ(p->sortingOrder, 50) << n;
    }
    e.setTimeScale(3);
    frames(60);  // + 3 s: game time 3.5, offset 0.875
    EXPECT_NEAR(offset(), 0.875f, 1e-3f);
    frames(20);  // + 1 s: wraps to 0.125
    EXPECT_NEAR(offset(), 0.125f, 1e-3f);

    // Disabling puts back what it found; a new one carries on from program time.
    bg->getComponent<bgScrollling>()->setEnabled(false);
    EXPECT_EQ(e.materials().textureOffset("sky"), (Vec2{0.1f, 0.3f}));
    e.destroy(bg);
    e.setTimeScale(1);
    sky(0.25f);
    frames(2);
    EXPECT_NEAR(offset(), static_cast<float>(std::fmod(e.time().time * 0.25, 1.0)), 1e-4f);
    // Game time is about 4.53 s, giving roughly 0.133; a scroller counting from its own creation
    // would be near 0.008.
    EXPECT_GT(offset(), 0.1f);
}

TEST_F(Scrolling, ScrollScriptSlidesLeftAtThreeUnitsASecondOfGameTime) {
    GameObject* o = e.createObject("clouds");
    o->addComponent<ScrollScript>();
    frames(60);
    EXPECT_NEAR(o->transform().position().x, -3, 1e-3f);
    e.setTimeScale(2);
    frames(30);
    EXPECT_NEAR(o->transform().position().x, -6, 1e-3f);
}

TEST_F(Scrolling, BgScrollJourneysTo48Point6In100SecondsAndStartsAgain) {
    GameObject* o = e.createObject("hills");
    o->transform().setPosition({10, 0, 10});
    o->addComponent<BgScroll>();
    for (int i = 0; i < 50 * 60; ++i) e.frame(1 / 60.f);
    // Halfway through the 58.6 units from 10 to -48.6, x is about -19.3.
    EXPECT_NEAR(o->transform().position().x, 10 + (-48.6f - 10) * 0.5f, 0.1f);
    for (int i = 0; i < 51 * 60; ++i) e.frame(1 / 60.f);
    // A second journey from where the first began.
    float x = o->transform().position().x;
    // At 101 s the second journey is about one second old: 10 - 0.586 gives roughly 9.41.
    EXPECT_GT(x, 9);
    EXPECT_LE(x, 10);
}

}  // namespace
}  // namespace hh
