// The scenery that hides where things leave the scene is a thing of the scene
// standing on the ground (a garage, a tree, a shed), never a column through
// the whole view, and at no screen shape does it fill more than 15 % of the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/sprites.h"
#include "support/headless_game.h"

namespace hh::test {
namespace {

struct Box {
    Vec2 lo, hi;
    float area() const { return std::max(0.f, hi.x - lo.x) * std::max(0.f, hi.y - lo.y); }
};

Box spriteBox(GameObject& o) {
    const SpriteDef* d = o.getComponent<ToolkitSprite>()->def();
    Vec3 p = o.transform().position(), s = o.transform().lossyScale();
    Vec2 half{d->size.x * std::fabs(s.x) / 2, d->size.y * std::fabs(s.y) / 2};
    return {{p.x - half.x, p.y - half.y}, {p.x + half.x, p.y + half.y}};
}

TEST(Scenery, WhatHidesTheExitsStandsOnTheGroundAndFillsAtMostFifteenPercent) {
    struct Cover {
        const char* scene;
        const char* object;  // hides what leaves the scene
        const char* ground;  // what it stands on
    };
    const Cover covers[] = {{"Scene2", "garage", "ground"},
                            {"Scene4", "tree", "ground"},
                            {"Scene6", "tree", "ground"},
                            {"Scene6", "shed", "ground"}};
    const int shapes[][2] = {{2520, 1080}, {2400, 1080}, {1280, 720}, {1024, 768}};
    int seen = 0;
    for (const auto& shape : shapes)
        for (const Cover& c : covers) {
            SCOPED_TRACE(std::string(c.scene) + " " + c.object + " at " + std::to_string(shape[0]) + "x" +
                         std::to_string(shape[1]));
            HeadlessGame g(HeadlessGame::Setup{.screenWidth = shape[0], .screenHeight = shape[1]});
            ASSERT_TRUE(g.load(c.scene));
            g.run(1);
            GameObject* cover = g.find(c.object);
            GameObject* ground = g.find(c.ground);
            ASSERT_TRUE(cover && ground);
            Camera* cam = g->mainCamera();
            Vec2 he = cam->halfExtents(g->screenSize());
            Vec3 cc = cam->transform().position();
            Box view{{cc.x - he.x, cc.y - he.y}, {cc.x + he.x, cc.y + he.y}};
            Box b = spriteBox(*cover), gr = spriteBox(*ground);
            Box shown{{std::max(b.lo.x, view.lo.x), std::max(b.lo.y, view.lo.y)},
                      {std::min(b.hi.x, view.hi.x), std::min(b.hi.y, view.hi.y)}};
            float share = shown.area() / view.area();
            EXPECT_LE(share, 0.15f);
            if (share <= 0) continue;  // off stage at this shape
            ++seen;
            // Its foot is on the ground and in view; its top is below the top of the view.
            EXPECT_GE(b.lo.y, gr.lo.y);
            EXPECT_LE(b.lo.y, gr.hi.y);
            EXPECT_GT(b.lo.y, view.lo.y);
            EXPECT_LT(b.hi.y, view.hi.y);
        }
    EXPECT_GE(seen, 12) << "every cover shows at some shapes";
}

}  // namespace
}  // namespace hh::test
