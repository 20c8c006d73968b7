/*
 * Tests the two ways of finding a box along a ray, and the enter messages of trigger boxes. The
 * ray tests are tables: each case builds a fresh Engine, creates boxes in the listed order, casts
 * along +z from z = -10 and compares the name of the box that was hit. raycastAll goes by distance
 * along the ray, while pick also weighs how near the touch is to each box's centre. The trigger
 * test runs several frames and reads what a logging component on both boxes wrote down.
 */
#include "platform/physics/collider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace hh {
namespace {

// The collider keeps its default size of one unit a side, which the expected distances below rely
// on.
GameObject* box(Engine& e, const std::string& name, Vec3 at) {
    GameObject* o = e.createObject(name);
    o->transform().setPosition(at);
    o->addComponent<BoxCollider>();
    return o;
}

// The game's rays look from the camera along +z: the box nearest the camera
// is the one a finger touches, whatever order the scene made them in.
TEST(Raycast, ARayThroughSeveralBoxesReportsTheNearest) {
    struct Case {
        std::vector<float> zs;  // boxes on the ray, in creation order
        float maxDistance;
        bool disableNearest;
        const char* hit;  // "" = nothing
        float distance;
    };
    // Distances run to the front face: from z = -10 to a box at 0 it is 10 - 0.5 = 9.5, and to one
    // at 5 it is 14.5. A limit of 9 therefore ends the ray before the nearer box.
    const Case cases[] = {
        {{0, 5}, 1e30f, false, "z0", 9.5f},    {{5, 0}, 1e30f, false, "z0", 9.5f},
        {{5, -20, 0}, 1e30f, false, "z0", 9.5f},  // behind the ray's start: never
        {{0, 5}, 1e30f, true, "z5", 14.5f},    {{0, 5}, 9, false, "", 0},
    };
    for (const Case& k : cases) {
        Engine e;
        for (float z : k.zs) box(e, "z" + std::to_string(static_cast<int>(z)), {0, 0, z});
        // A disabled collider must be skipped, not block the ray, so the box behind it is
        // reported.
        if (k.disableNearest) e.find("z0")->getComponent<BoxCollider>()->setEnabled(false);
        auto hit = physics::raycastAll(e, Ray{{0, 0, -10}, {0, 0, 1}}, k.maxDistance);
        if (!*k.hit) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->gameObject().name(), k.hit);
        EXPECT_FLOAT_EQ(hit->distance, k.distance);
    }
}

// Touch areas larger than their pictures overlap: a touch goes to the box on
// the front layer whose centre is nearer, and never to two.
TEST(Pick, OverlappingBoxesGiveTheTouchToTheNearerCentre) {
    struct Box {
        const char* name;
        Vec3 at;
        Vec2 size;
    };
    struct Case {
        const char* what;
        std::vector<Box> boxes;  // in creation order
        Vec2 touch;
        const char* gets;  // "" = nothing
    };
    // Boxes a and b are 2 wide with centres at 0 and 1.5, so they overlap from 0.5 to 1 and share
    // the touch at 0.75. A touch at 0.7 is 0.7 from a and 0.8 from b, so a gets it. At 0.6 a
    // centre at 0 is nearer, yet the box at z = -1 wins because it is a whole layer in front. A
    // gap of 0.005 in z is too small to make a layer, so the centres decide again.
    const Case cases[] = {
        {"left of the middle", {{"a", {0, 0, 0}, {2, 2}}, {"b", {1.5f, 0, 0}, {2, 2}}}, {0.7f, 0}, "a"},
        {"right of the middle", {{"a", {0, 0, 0}, {2, 2}}, {"b", {1.5f, 0, 0}, {2, 2}}}, {0.8f, 0}, "b"},
        {"the same seen the other way", {{"b", {1.5f, 0, 0}, {2, 2}}, {"a", {0, 0, 0}, {2, 2}}}, {0.7f, 0}, "a"},
        {"a tie goes to the first made", {{"a", {0, 0, 0}, {2, 2}}, {"b", {1.5f, 0, 0}, {2, 2}}}, {0.75f, 0}, "a"},
        {"a big box around a small one", {{"big", {0, 0, 0}, {6, 6}}, {"small", {2, 2, 0}, {1, 1}}}, {2.2f, 2.2f}, "small"},
        {"in front wins whatever its centre", {{"back", {0, 0, 0}, {2, 2}}, {"front", {1.5f, 0, -1}, {2, 2}}}, {0.6f, 0},
         "front"},
        {"less than the layer's depth apart is one layer",
         {{"a", {0, 0, 0.005f}, {2, 2}}, {"b", {1.5f, 0, 0}, {2, 2}}}, {0.6f, 0}, "a"},
        {"only where a box is", {{"a", {0, 0, 0}, {2, 2}}, {"b", {1.5f, 0, 0}, {2, 2}}}, {3, 0}, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Engine e;
        // All boxes get the same depth, so their front faces differ only by their z positions.
        for (const Box& b : k.boxes) box(e, b.name, b.at)->getComponent<BoxCollider>()->size = {b.size.x, b.size.y, 0.2f};
        auto hit = physics::pick(e, Ray{{k.touch.x, k.touch.y, -10}, {0, 0, 1}});
        if (!*k.gets) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->gameObject().name(), k.gets);
    }
}

// Writes each enter message as "<self> enters <other>". The out pointer must be set before the
// first frame, as it is used unchecked.
class TriggerLog : public Component {
    HH_COMPONENT(TriggerLog)
public:
    std::vector<std::string>* out = nullptr;
    void onTriggerEnter(BoxCollider& other) override {
        out->push_back(gameObject().name() + " enters " + other.gameObject().name());
    }
};
HH_MESSAGES(TriggerLog)
HH_FIELDS(TriggerLog)

// Two overlapping bodies are one pair, seen from both sides once.
TEST(TriggerContacts, OverlappingBoxesWithATriggerEnterOnceOnEachSide) {
    struct Case {
        bool triggerIsBody, otherIsBody;
    };
    // Each case has a body on at least one side, and both boxes must hear of the contact even when
    // only one has it.
    for (const Case& k : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        Engine e;
        std::vector<std::string> log;
        GameObject* t = box(e, "trigger", {0, 0, 0});
        t->getComponent<BoxCollider>()->isTrigger = true;
        GameObject* o = box(e, "other", {0.5f, 0, 0});
        for (GameObject* g : {t, o}) g->addComponent<TriggerLog>()->out = &log;
        if (k.triggerIsBody) t->addComponent<Rigidbody>();
        if (k.otherIsBody) o->addComponent<Rigidbody>();
        // The boxes overlap from the start, so the later frames would show an enter message that
        // repeats.
        for (int i = 0; i < 5; ++i) e.frame(1 / 60.f);
        // Sorted because which side hears first is not part of what is tested.
        std::sort(log.begin(), log.end());
        EXPECT_EQ(log, (std::vector<std::string>{"other enters trigger", "trigger enters other"}))
            << k.triggerIsBody << k.otherIsBody;
    }
}

}  // namespace
}  // namespace hh
