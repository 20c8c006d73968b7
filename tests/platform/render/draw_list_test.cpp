// The draw list: what is drawn, in which order, and which image each item
// names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/draw_list.h"
#include "platform/render/sprites.h"

namespace hh {
namespace {

struct Scene {
    Engine e;
    Scene() {
        // The plank names no image, so its path is built from the collection and sprite names,
        // sprites/kit/plank.png; the nail brings its own path.
        SpriteCollection c;
        c.name = "kit";
        c.sprites = {{"plank", {2, 1}, "", {1, 0, 0, 1}}, {"nail", {1, 1}, "art/nail.png", {0, 1, 0, 1}}};
        e.sprites().add(c);
    }
    GameObject* sprite(const std::string& name, const char* which, int order, float z) {
        GameObject* o = e.createObject(name);
        o->transform().setPosition({0, 0, z});
        auto* s = o->addComponent<ToolkitSprite>();
        s->collection = "kit";
        s->sprite = which;
        // Opaque on purpose: a sprite with alpha 0 is left out of the list.
        s->color = {1, 1, 1, 1};
        s->sortingOrder = order;
        return o;
    }
    // Builds the list afresh and names each item in drawing order, a text item by its line and a
    // sprite by its image path.
    std::vector<std::string> drawn() {
        std::vector<DrawItem> items;
        buildDrawList(e, items);
        std::vector<std::string> out;
        for (const DrawItem& d : items)
            out.push_back(d.kind == DrawItem::Kind::text ? std::string(d.text) : e.textures().path(d.texture));
        return out;
    }
};

TEST(DrawList, SortsByOrderThenFartherFirstThenCreation) {
    Scene s;
    s.sprite("front", "nail", 1, 0);
    s.sprite("far", "plank", 0, 5);
    s.sprite("near1", "plank", 0, -1);
    s.sprite("near2", "nail", 0, -1);
    // -0 and 0 must count as the same depth, so creation order decides and this nail comes before
    // the plank. A key that compared the raw sign bit would part them.
    s.sprite("minusZero", "nail", -1, -0.f);
    s.sprite("zero", "plank", -1, 0.f);
    GameObject* t = s.e.createObject("label");
    auto* tm = t->addComponent<TextMesh>();
    tm->text = "Well\n\ndone";
    tm->color = {1, 1, 1, 1};
    tm->sortingOrder = 2;
    std::vector<DrawItem> items;
    buildDrawList(s.e, items);
    // Six sprites and two text lines, as the empty line makes no item. Stopping here on a mismatch
    // also protects the reads of items[6] and items[7] below.
    ASSERT_EQ(items.size(), 8u);
    const std::vector<std::string> expected = {"art/nail.png",  "sprites/kit/plank.png", "sprites/kit/plank.png",
                                               "sprites/kit/plank.png", "art/nail.png", "art/nail.png",
                                               "Well", "done"};
    EXPECT_EQ(s.drawn(), expected);
    // Two lines of a three-line block: the empty middle line keeps its place.
    EXPECT_NEAR(items[6].center.y - items[7].center.y, 2 * tm->characterSize, 1e-5);
}

TEST(DrawList, SpritesNameTheirImageByOneIdAndSkipWhatIsNotShown) {
    Scene s;
    GameObject* a = s.sprite("a", "plank", 0, 0);
    s.sprite("b", "plank", 0, 0);
    GameObject* hidden = s.sprite("hidden", "nail", 0, 0);
    hidden->getComponent<ToolkitSprite>()->color.a = 0;
    s.sprite("inactive", "nail", 0, 0)->setActive(false);
    s.sprite("unknown", "no such sprite", 0, 0);
    // A negative scale turns into a flip and a positive size: the plank is 2 wide, so -2 gives
    // flipX and a width of 4.
    a->transform().setLocalScale({-2, 1, 1});
    std::vector<DrawItem> items;
    buildDrawList(s.e, items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(items[0].texture, 0u);
    EXPECT_EQ(items[0].texture, items[1].texture);
    // Interning a path again returns the id it already has, so sprites that share an image can be
    // compared by number.
    EXPECT_EQ(items[0].texture, s.e.textures().intern("sprites/kit/plank.png"));
    EXPECT_TRUE(items[0].flipX);
    EXPECT_FLOAT_EQ(items[0].size.x, 4);
    EXPECT_EQ(items[0].fill.r, 1);
}

// Sprites remember the collection they found; a library emptied and filled
// again must not hand out the one it had before.
TEST(DrawList, ACollectionMadeAgainUnderItsNameIsTheOneDrawn) {
    Scene s;
    s.sprite("a", "plank", 0, 0);
    EXPECT_EQ(s.drawn(), std::vector<std::string>{"sprites/kit/plank.png"});
    s.e.sprites().clear();
    SpriteCollection c;
    c.name = "kit";
    // The plank now stands second instead of first and has another image, so a remembered position
    // or entry from the old collection would show up as the wrong picture.
    c.sprites = {{"nail", {1, 1}, "", {1, 1, 1, 1}}, {"plank", {2, 1}, "art/plank2.png", {1, 1, 1, 1}}};
    s.e.sprites().add(c);
    // Order 1 puts this sprite last, which makes d[1] its image.
    s.sprite("b", "plank", 1, 0);
    std::vector<std::string> d = s.drawn();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1], "art/plank2.png");
}

TEST(DrawList, ABigSceneSortsLikeASmallOne) {
    // Past a few hundred items the list sorts by bytes of the key; the order must not change.
    Scene s;
    struct Placed {
        int order;
        float z;
        size_t made;
    };
    std::vector<Placed> placed;
    for (size_t i = 0; i < 1500; ++i) {
        // Orders run from -2 to 2 and depths from -2 to 2 in half steps. That makes 45 pairs for
        // 1500 sprites, so each pair occurs at least 33 times and ties are put to the test as
        // well.
        int order = static_cast<int>((i * 7919) % 5) - 2;  // negative orders too
        float z = static_cast<float>((i * 104729) % 9) * 0.5f - 2;
        // The x position carries the creation number, which identifies the item after sorting; a
        // float holds whole numbers this small exactly.
        s.sprite("o" + std::to_string(i), i % 2 ? "plank" : "nail", order, z)->transform().setPosition(
            {static_cast<float>(i), 0, z});
        placed.push_back({order, z, i});
    }
    // The reference order: lower order first, then larger z. Being stable, the sort leaves ties as
    // they were pushed, which is creation order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.order != b.order ? a.order < b.order : a.z > b.z;
    });
    std::vector<DrawItem> items;
    buildDrawList(s.e, items);
    ASSERT_EQ(items.size(), placed.size());
    for (size_t i = 0; i < items.size(); ++i) {
        ASSERT_EQ(items[i].center.x, static_cast<float>(placed[i].made)) << i;
        ASSERT_EQ(items[i].order(), placed[i].order);
    }
}

}  // namespace
}  // namespace hh
