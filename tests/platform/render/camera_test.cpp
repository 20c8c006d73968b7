// The camera shows the whole design area on every screen shape from 4:3 to
// 21:9, by showing more rather than cropping; a narrower window crops.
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
        // A freely resized window: no more height than 4:3 (the art ends
        // there), so the scene fills it to its edges and the sides are cut.
        {"1:1 window keeps the 4:3 height", {800, 800}, designHalfW * 3 / 4, designHalfW * 3 / 4},
        {"tall window keeps the 4:3 height", {400, 1000}, designHalfW * 3 / 4 * 0.4f, designHalfW * 3 / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        Vec2 he = cam->halfExtents(c.screen);
        EXPECT_NEAR(he.x, c.halfW, 1e-3);
        EXPECT_NEAR(he.y, c.halfH, 1e-3);
        EXPECT_GE(he.x + 1e-4f, c.screen.x / c.screen.y < 4 / 3.f - 1e-3f ? 0 : designHalfW);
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
