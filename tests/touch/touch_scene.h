// A tiny scene for the touch components: loaded under a chosen build index,
// with a camera, the click sound, a scene object that records the methods the
// drop rules and contacts call on it, and a finger that presses and drags.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"

namespace hh::touchtest {

/// Stands in for a scene script: records every scene method the touch part calls.
class SceneProbe : public Script {
    HH_COMPONENT(SceneProbe)
public:
    std::vector<std::string> calls;
    void spoonmovein() { calls.push_back("spoonmovein"); }
    void moveitem() { calls.push_back("moveitem"); }
    void moveitem2() { calls.push_back("moveitem2"); }
    void brushout() { calls.push_back("brushout"); }
    void btntrue() { calls.push_back("btntrue"); }
    void itemsmovein() { calls.push_back("itemsmovein"); }
    void paintmove() { calls.push_back("paintmove"); }
    void butonsout() { calls.push_back("butonsout"); }
    void backscene() { calls.push_back("backscene"); }
};

struct TouchScene : ::testing::Test {
    static constexpr float kFrame = 1 / 60.f;
    Engine e;
    std::vector<std::string> trace;

    TouchScene();
    ~TouchScene() override;

    /// Loads a scene at `buildIndex` holding what `build` creates (again and again, if need be).
    void load(int buildIndex, const std::function<void(Engine&)>& build) {
        e.setBuildList({"Scene1", "Scene2", "Scene3", "Scene4", "Scene5", "Scene6"});
        e.setSceneBuilder([build, buildIndex](Engine& en, const std::string&, std::string&) {
            GameObject* cam = en.createObject("Main Camera");
            cam->setTag("MainCamera");
            cam->addComponent<Camera>();
            cam->transform().setPosition({0, 0, -10});
            en.createObject("btndownsound")->addComponent<AudioSource>();
            en.createObject("Scene" + std::to_string(buildIndex + 1))->addComponent<SceneProbe>();
            build(en);
            return true;
        });
        ASSERT_TRUE(e.loadSceneNow(e.buildList()[static_cast<size_t>(buildIndex)]));
        e.frame(kFrame);  // start steps
    }
    std::vector<std::string>& calls() {
        return e.find("Scene" + std::to_string(e.activeBuildIndex() + 1))->getComponent<SceneProbe>()->calls;
    }
    /// An object with a toolkit sprite (of the given alpha) at a world position.
    static GameObject* sprite(Engine& en, const std::string& name, Vec3 at, float alpha = 1, int order = 10) {
        GameObject* o = en.createObject(name);
        o->transform().setPosition(at);
        auto* s = o->addComponent<ToolkitSprite>();
        s->color = white(alpha);
        s->sortingOrder = order;
        return o;
    }
    static float alpha(Engine& en, const std::string& name) {
        return en.findAny(name)->getComponent<ToolkitSprite>()->color.a;
    }
    float alpha(const std::string& name) { return alpha(e, name); }

    Vec2 screenOf(Vec3 world) { return e.mainCamera()->worldToScreen(world, e.screenSize()); }
    void finger(PointerPhase phase, Vec3 world) {
        e.frame(kFrame, {InputEvent{InputEvent::Kind::pointer, 0, phase, screenOf(world)}});
    }
    void hold(int frames) {
        for (int i = 0; i < frames; ++i) e.frame(kFrame);
    }
    bool traced(const std::string& ev) const {
        for (const auto& t : trace)
            if (t == ev) return true;
        return false;
    }

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

}  // namespace hh::touchtest
