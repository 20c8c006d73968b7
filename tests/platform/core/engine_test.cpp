#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/script.h"

namespace hh {
namespace {

class Probe : public Script {
    HH_COMPONENT(Probe)
public:
    std::vector<std::string>* log = nullptr;
    int number = 0;
    void awake() override { if (log) log->push_back("awake"); }
    void start() override { if (log) log->push_back("start"); }
    void update() override { if (log) log->push_back("update"); }
    void hello() { if (log) log->push_back("hello"); }
    void withNumber(int n) { number = n; }
};
HH_MESSAGES(Probe, hello, withNumber)
HH_FIELDS(Probe, number)

TEST(Engine, StartRunsBeforeFirstUpdateNeverInAddingStep) {
    Engine e;
    std::vector<std::string> log;
    GameObject* o = e.createObject("probe");
    auto* p = o->addComponent<Probe>();
    p->log = &log;
    EXPECT_TRUE(log.empty());  // awake ran before the log was attached
    e.frame(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update"}));
}

TEST(Engine, FindUsesActiveObjectsOnly) {
    Engine e;
    GameObject* a = e.createObject("a");
    EXPECT_EQ(e.find("a"), a);
    a->setActive(false);
    EXPECT_EQ(e.find("a"), nullptr);
}

TEST(Engine, MessagesByNameWithAndWithoutNumber) {
    Engine e;
    GameObject* o = e.createObject("probe");
    auto* p = o->addComponent<Probe>();
    std::vector<std::string> log;
    p->log = &log;
    EXPECT_TRUE(e.sendMessage(o, "hello", 3));  // a number reaches a method without a parameter
    EXPECT_TRUE(e.sendMessage(o, "withNumber", 7));
    EXPECT_EQ(p->number, 7);
    EXPECT_FALSE(e.sendMessage(o, "nothing"));
    EXPECT_EQ(log, (std::vector<std::string>{"hello"}));
}

TEST(Engine, DestroyTakesEffectAtEndOfFrameAndRefsDangleSafely) {
    Engine e;
    GameObject* o = e.createObject("x");
    ObjectRef ref(o);
    e.destroy(o);
    EXPECT_EQ(ref.get(), o);
    e.frame(1 / 60.f);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(e.find("x"), nullptr);
}

TEST(Transform, ReparentKeepsWorldPose) {
    Engine e;
    GameObject* p = e.createObject("p");
    p->transform().setPosition({2, 1, 0});
    p->transform().setLocalEulerAngles({0, 0, 90});
    p->transform().setLocalScale({2, 2, 1});
    GameObject* c = e.createObject("c");
    c->transform().setPosition({3, 3, 0});
    c->transform().setParent(&p->transform());
    Vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 3, 1e-5);
    EXPECT_NEAR(w.y, 3, 1e-5);
    EXPECT_NEAR(c->transform().eulerAngles().z, 0, 1e-4);
    EXPECT_NEAR(c->transform().localEulerAngles().z, 270, 1e-4);  // -90 wrapped
}

}  // namespace
}  // namespace hh
