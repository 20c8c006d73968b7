// The camera shows the whole design area on every screen shape, by showing
// more rather than cropping.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/sprites.h"

namespace hh {
namespace {

TEST(CameraView, DesignAreaStaysVisibleFrom4by3To21by9) {
    Engine e;
    GameObject* o = e.createObject("Main Camera");
    o->setTag("MainCamera");
    auto* cam = o->addComponent<Camera>();
    cam->orthographicSize = 5;
    const float designHalfW = 5 * 16.f / 9.f;
    struct Case {
        const char* shape;
        Vec2 screen;
        float halfW, halfH;
    };
    const Case cases[] = {
        {"16:9", {1280, 720}, designHalfW, 5},
        {"4:3 shows more height", {1024, 768}, designHalfW, designHalfW * 3 / 4},
        {"21:9 shows more width", {2520, 1080}, 5 * 21.f / 9.f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        Vec2 he = cam->halfExtents(c.screen);
        EXPECT_NEAR(he.x, c.halfW, 1e-3);
        EXPECT_NEAR(he.y, c.halfH, 1e-3);
        EXPECT_GE(he.x + 1e-4f, designHalfW);
        EXPECT_GE(he.y + 1e-4f, 5.f);
        // The screen's corners map to the view's corners and back.
        Vec3 corner = cam->screenToWorld({c.screen.x, c.screen.y, 0}, c.screen);
        EXPECT_NEAR(corner.x, he.x, 1e-3);
        EXPECT_NEAR(corner.y, he.y, 1e-3);
        Vec2 back = cam->worldToScreen(corner, c.screen);
        EXPECT_NEAR(back.x, c.screen.x, 1e-2);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2);
    }
}

}  // namespace
}  // namespace hh
