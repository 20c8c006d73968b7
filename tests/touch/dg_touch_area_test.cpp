// The box a draggable item brings is big enough for a child's finger.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "touch/dg.h"

namespace hh {
namespace {

TEST(DgTouchArea, ASmallItemGetsAtLeastOneCentimetreOnAPhoneAtEveryShape) {
    Engine e;
    GameObject* cam = e.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>()->orthographicSize = 5;
    e.sprites().add({"test", {{"tiny", {0.5f, 3.5f}, "", {}}}});
    GameObject* item = e.createObject("item");
    item->transform().setLocalScale({0.5f, 1, 1});
    auto* sprite = item->addComponent<ToolkitSprite>();
    sprite->collection = "test";
    sprite->sprite = "tiny";
    item->addComponent<dg>();
    auto* box = item->getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    // 0.174 of the short side at 4:3, the shape that shows the most height: 2 * 5 * (16/9) / (4/3) units.
    float perCm = 0.174f * 2 * 5 * (16.f / 9.f) / (4.f / 3.f) / 0.85f;  // and room for the pulse
    EXPECT_NEAR(box->size.x * 0.5f, perCm, 1e-4f);  // widened, through the item's scale
    EXPECT_FLOAT_EQ(box->size.y, 3.5f);              // already big enough: the sprite's size
}

}  // namespace
}  // namespace hh
