#include "platform/physics/collider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace hh {
namespace {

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
    const Case cases[] = {
        {{0, 5}, 1e30f, false, "z0", 9.5f},    {{5, 0}, 1e30f, false, "z0", 9.5f},
        {{5, -20, 0}, 1e30f, false, "z0", 9.5f},  // behind the ray's start: never
        {{0, 5}, 1e30f, true, "z5", 14.5f},    {{0, 5}, 9, false, "", 0},
    };
    for (const Case& k : cases) {
        Engine e;
        for (float z : k.zs) box(e, "z" + std::to_string(static_cast<int>(z)), {0, 0, z});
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
    for (const Case& k : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        Engine e;
        std::vector<std::string> log;
        GameObject* t = box(e, "trigger", {0, 0, 0});
        t->getComponent<BoxCollider>()->isTrigger = true;
        GameObject* o = box(e, "other", {0.5f, 0, 0});
        for (GameObject* g : {t, o}) g->addComponent<TriggerLog>()->out = &log;
        if (k.triggerIsBody) t->addComponent<Rigidbody>();
        if (k.otherIsBody) o->addComponent<Rigidbody>();
        for (int i = 0; i < 5; ++i) e.frame(1 / 60.f);
        std::sort(log.begin(), log.end());
        EXPECT_EQ(log, (std::vector<std::string>{"other enters trigger", "trigger enters other"}))
            << k.triggerIsBody << k.otherIsBody;
    }
}

}  // namespace
}  // namespace hh
