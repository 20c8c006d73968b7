#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"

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

// An unload lets go of the whole scene at once: every handle into it dangles
// from the switch, its names are no longer found, and its memory is handed
// back over the next frames, not on the frame of the switch.
TEST(Engine, ASceneUnloadFreesItsObjectsAndEveryHandleDanglesAtOnce) {
    Engine e;
    e.setSceneBuilder([](Engine& en, const std::string& name, std::string&) {
        for (int i = 0; i < 100; ++i) {
            GameObject* o = en.createObject(name + "-" + std::to_string(i));
            en.createObject("child", &o->transform());
        }
        return true;
    });
    GameObject* kept = e.createObject("kept");
    e.dontDestroyOnLoad(kept);
    ASSERT_TRUE(e.loadSceneNow("A"));
    std::vector<ObjectRef> refs;
    for (GameObject* o : e.objects())
        if (o != kept) refs.emplace_back(o);
    ASSERT_EQ(refs.size(), 200u);  // the scene's objects and their children
    e.loadScene("B");
    e.frame(1 / 60.f);
    for (const ObjectRef& r : refs) EXPECT_EQ(r.get(), nullptr);
    EXPECT_EQ(e.find("A-3"), nullptr);
    EXPECT_NE(e.find("B-3"), nullptr);
    EXPECT_EQ(ObjectRef(kept).get(), kept);
    EXPECT_EQ(e.objects().size(), 201u);
    EXPECT_GT(e.objectsAwaitingFree(), 0u);
    for (int i = 0; i < 20; ++i) e.frame(1 / 60.f);
    EXPECT_EQ(e.objectsAwaitingFree(), 0u);
    // A name the old scene used is found again when the new one makes it.
    e.createObject("A-3");
    EXPECT_NE(e.find("A-3"), nullptr);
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

// A parent's turn carries its children round it (a sign slip in the rotation
// passes the re-parenting round trip above, not this).
TEST(Transform, AParentsRotationMovesItsChildren) {
    struct Case {
        Vec3 parentAt;
        float parentZ, parentScale;
        Vec3 local, world;
    };
    const Case cases[] = {
        {{0, 0, 0}, 90, 1, {0, 1, 0}, {-1, 0, 0}},  {{0, 0, 0}, 90, 1, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, -90, 1, {0, 1, 0}, {1, 0, 0}},  {{0, 0, 0}, 180, 1, {1, 2, 3}, {-1, -2, 3}},
        {{2, 1, 0}, 90, 2, {0, 1, 0}, {0, 1, 0}},   {{0, 0, 0}, 30, 1, {2, 0, 0}, {1.7320508f, 1, 0}},
    };
    for (const Case& k : cases) {
        Engine e;
        GameObject* p = e.createObject("p");
        p->transform().setPosition(k.parentAt);
        p->transform().setLocalEulerAngles({0, 0, k.parentZ});
        p->transform().setLocalScale({k.parentScale, k.parentScale, 1});
        GameObject* c = e.createObject("c", &p->transform());
        c->transform().setLocalPosition(k.local);
        Vec3 w = c->transform().position();
        EXPECT_NEAR(w.x, k.world.x, 1e-5) << k.parentZ;
        EXPECT_NEAR(w.y, k.world.y, 1e-5) << k.parentZ;
        EXPECT_NEAR(w.z, k.world.z, 1e-5) << k.parentZ;
    }
    // Turns add up down a chain: two quarter turns put a grandchild behind.
    Engine e;
    GameObject* p = e.createObject("p");
    p->transform().setLocalEulerAngles({0, 0, 90});
    GameObject* c = e.createObject("c", &p->transform());
    c->transform().setLocalPosition({0, 1, 0});
    c->transform().setLocalEulerAngles({0, 0, 90});
    GameObject* g = e.createObject("g", &c->transform());
    g->transform().setLocalPosition({1, 0, 0});
    EXPECT_NEAR(g->transform().position().x, -2, 1e-5);
    EXPECT_NEAR(g->transform().position().y, 0, 1e-5);
}

// Asks for a scene load on its first update.
class Loader : public Script {
    HH_COMPONENT(Loader)
public:
    bool async = false;
    void update() override {
        if (asked) return;
        asked = true;
        if (async)
            engine().loadSceneAsync("B");
        else
            engine().loadScene("B");
    }
    bool asked = false;
};
HH_MESSAGES(Loader)
HH_FIELDS(Loader)

// Names many objects share (a run's copies), some destroyed alone, the rest with
// their scene; names entered ahead; a renamed object found by its new name only.
TEST(Engine, FindKeepsCreationOrderThroughCopiesRenamesAndUnloads) {
    Engine e;
    Engine::NameKey wall = e.nameKey("wall");
    e.nameKey("lamp");
    e.setSceneBuilder([wall](Engine& en, const std::string& name, std::string&) {
        for (int i = 0; i < 30; ++i) en.createObject("wall", i % 2 ? wall : nullptr, nullptr)->setTag(name + std::to_string(i));
        return true;
    });
    ASSERT_TRUE(e.loadSceneNow("A"));
    EXPECT_EQ(e.find("lamp"), nullptr);  // entered ahead, no object yet
    EXPECT_EQ(e.find("wall")->tag(), "A0");
    e.destroy(e.find("wall"));
    e.frame(1 / 60.f);
    EXPECT_EQ(e.find("wall")->tag(), "A1");
    GameObject* renamed = e.find("wall");
    renamed->setName("lamp");
    EXPECT_EQ(e.find("lamp"), renamed);
    EXPECT_EQ(e.find("wall")->tag(), "A2");
    e.loadScene("B");
    e.frame(1 / 60.f);
    EXPECT_EQ(e.find("lamp"), nullptr);
    EXPECT_EQ(e.find("wall")->tag(), "B0");
    e.find("wall")->setActive(false);
    EXPECT_EQ(e.find("wall")->tag(), "B1");
    EXPECT_EQ(e.findAny("wall")->tag(), "B0");
}

// A scene's objects and components go back to the pool they came from: loading
// the same scenes over and over takes no more memory than the first round.
TEST(Engine, ScenesLoadedAgainAndAgainReuseTheirMemory) {
    Engine e;
    e.setSceneBuilder([](Engine& en, const std::string& name, std::string&) {
        int n = name == "A" ? 300 : 120;
        for (int i = 0; i < n; ++i) {
            GameObject* o = en.createObject(name + std::to_string(i));
            o->addComponent<Probe>();
            o->addComponent<ToolkitSprite>();
            en.createObject("child", &o->transform())->addComponent<BoxCollider>();
        }
        return true;
    });
    auto round = [&] {
        for (const char* s : {"A", "B"}) {
            e.loadScene(s);
            for (int f = 0; f < 40; ++f) e.frame(1 / 60.f);  // the old scene's memory handed back
        }
    };
    round();
    size_t reserved = pool::reservedBytes();
    for (int i = 0; i < 5; ++i) round();
    EXPECT_EQ(pool::reservedBytes(), reserved);
    EXPECT_EQ(e.objectsAwaitingFree(), 0u);
}

TEST(Engine, ALoadAskedForInAFrameSwitchesAtItsEndOrInTheBackgroundAtTheEndOfTheNext) {
    for (bool async : {false, true}) {
        Engine e;
        e.setBuildList({"A", "B"});
        e.setSceneBuilder([async](Engine& en, const std::string& name, std::string&) {
            GameObject* o = en.createObject("in" + name);
            if (name == "A") o->addComponent<Loader>()->async = async;
            return true;
        });
        ASSERT_TRUE(e.loadSceneNow("A"));
        e.frame(1 / 60.f);  // frame F: the load is asked for
        if (async) {
            EXPECT_EQ(e.activeSceneName(), "A");
            EXPECT_NE(e.find("inA"), nullptr);
            e.frame(1 / 60.f);
        }
        EXPECT_EQ(e.activeSceneName(), "B") << (async ? "background" : "plain");
        EXPECT_EQ(e.find("inA"), nullptr);
        EXPECT_NE(e.find("inB"), nullptr);
    }
}

// A load wait (the browser's sound buffers, a painter's texts) is asked with
// the next scene's plan: a load waits, the old scene playing on, until it
// says so; a load at once starts its work and does not wait; a wait taken
// away is not asked again.
TEST(Engine, ALoadWaitsForItsLoadWaitsAndAsksThemWithTheNextScenesPlan) {
    Engine e;
    e.setBuildList({"A", "B"});
    e.setSceneBuilder([](Engine& en, const std::string& name, std::string&) {
        GameObject* o = en.createObject("in" + name);
        if (name == "A") o->addComponent<Loader>();
        return true;
    });
    e.setScenePlanner([](const std::string& name) {
        auto plan = std::make_shared<ScenePlan>();
        plan->texts.push_back({name, 1});
        return plan;
    });
    std::vector<std::string> asked;
    bool ready = false;
    int wait = e.addLoadWait([&](const ScenePlan& plan) {
        asked.push_back(plan.texts.at(0).line);
        return ready;
    });
    ASSERT_TRUE(e.loadSceneNow("A"));
    EXPECT_EQ(asked, (std::vector<std::string>{"A"}));
    asked.clear();
    for (int i = 0; i < 3; ++i) e.frame(1 / 60.f);
    EXPECT_EQ(e.activeSceneName(), "A");
    EXPECT_NE(e.find("inA"), nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"B", "B", "B"}));
    ready = true;
    e.frame(1 / 60.f);
    EXPECT_EQ(e.activeSceneName(), "B");

    e.removeLoadWait(wait);
    ready = false;
    asked.clear();
    e.loadScene("A");
    e.frame(1 / 60.f);
    EXPECT_EQ(e.activeSceneName(), "A");
    EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace hh

namespace hh {
namespace {

class PointerProbe : public Script {
    HH_COMPONENT(PointerProbe)
public:
    std::vector<std::string>* log = nullptr;
    void onMouseDown() override { log->push_back(gameObject().name() + " down"); }
    void onMouseDrag() override { log->push_back(gameObject().name() + " drag"); }
    void onMouseUp() override { log->push_back(gameObject().name() + " up"); }
};
HH_MESSAGES(PointerProbe)
HH_FIELDS(PointerProbe)

TEST(Engine, AReleaseAndANewPressInOneFrameEndTheOldPressFirst) {
    Engine e;
    GameObject* cam = e.createObject("cam");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    cam->transform().setPosition({0, 0, -10});
    std::vector<std::string> log;
    for (float x : {-3.f, 3.f}) {
        GameObject* o = e.createObject(x < 0 ? "left" : "right");
        o->transform().setPosition({x, 0, 0});
        o->addComponent<BoxCollider>();
        o->addComponent<PointerProbe>()->log = &log;
    }
    e.frame(1 / 60.f);
    auto at = [&](float x) { return e.mainCamera()->worldToScreen({x, 0, 0}, e.screenSize()); };
    using K = InputEvent::Kind;
    e.frame(1 / 60.f, {{K::pointer, 0, PointerPhase::began, at(-3)}});
    e.frame(1 / 60.f, {{K::pointer, 0, PointerPhase::ended, at(-3)}, {K::pointer, 0, PointerPhase::began, at(3)}});
    e.frame(1 / 60.f);
    e.frame(1 / 60.f, {{K::pointer, 0, PointerPhase::ended, at(3)}});
    EXPECT_EQ(log, (std::vector<std::string>{"left down", "left up", "right down", "right drag", "right up"}));
}

}  // namespace
}  // namespace hh

namespace hh {
namespace {

TEST(Engine, AParentAndItsChildDestroyedInOneFrameGoTogether) {
    Engine e;
    GameObject* parent = e.createObject("parent");
    GameObject* child = e.createObject("child", &parent->transform());
    GameObject* other = e.createObject("other");
    ObjectRef p(parent), c(child);
    e.destroy(child);
    e.destroy(parent);
    e.frame(1 / 60.f);
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
    EXPECT_EQ(e.find("other"), other);
    EXPECT_EQ(e.objects().size(), 1u);
}

}  // namespace
}  // namespace hh
