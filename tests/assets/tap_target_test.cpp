// Every tap or drag target is at least 1 cm across on a 7-inch 16:10 tablet.
// The touch area is the object's box collider as built in play, after the
// scene has run long enough for its buttons to pop in.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "support/headless_game.h"
#include "touch/press_button.h"

namespace hh::test {
namespace {

// A 7-inch 16:10 tablet shows about 9.4 cm of height.
constexpr float kTabletHeightCm = 9.4f;
constexpr float kTabletAspect = 16.f / 10.f;

/// Shortest side, in world units, a target needs under this camera.
float minimumSide(const Camera& cam) {
    float viewHeight = 2 * cam.orthographicSize * std::max(1.f, cam.designAspect / kTabletAspect);
    return viewHeight / kTabletHeightCm;
}

bool isDraggable(const std::string& name) {
    static const std::set<std::string> names = [] {
        std::set<std::string> s{"sandspoon", "paint", "roopp", "hammer"};
        for (int i = 1; i <= 6; ++i) s.insert("b" + std::to_string(i));
        for (int i = 1; i <= 10; ++i) s.insert("item" + std::to_string(i));
        return s;
    }();
    return names.count(name) > 0;
}

// Menu buttons pop in from scale 0, so a zero axis counts as its full size.
float shown(float s) { return std::fabs(s) < 1e-4f ? 1.f : std::fabs(s); }

TEST(TapTarget, EveryTargetIsAtLeastOneCentimetre) {
    auto content = HeadlessGame::repoContent();
    ASSERT_TRUE(content);
    for (const auto& [name, data] : content->scenes()) {
        SCOPED_TRACE(name);
        HeadlessGame g;
        ASSERT_TRUE(name == "Scene1" ? g.loadOnly(name) : g.load(name));
        g.run(3);
        Camera* cam = g->mainCamera();
        ASSERT_NE(cam, nullptr);
        float need = minimumSide(*cam);
        int checked = 0;
        for (GameObject* o : g->objects()) {
            if (!o->getComponent<PressButton>() && !isDraggable(o->name())) continue;
            // Without a collider yet (not live so far), the one it gets is sized to its sprite.
            Vec2 size;
            if (auto* box = o->getComponent<BoxCollider>()) {
                size = {box->size.x, box->size.y};
            } else if (auto* ts = o->getComponent<ToolkitSprite>(); ts && ts->def()) {
                size = ts->def()->size;
            } else {
                ADD_FAILURE() << o->name() << " has neither a collider nor a sprite";
                continue;
            }
            Vec3 s = o->transform().lossyScale();
            float w = std::fabs(size.x) * shown(s.x);
            float h = std::fabs(size.y) * shown(s.y);
            EXPECT_GE(std::min(w, h), need * 0.999f)
                << o->name() << " touch area " << w << " x " << h << ", needs " << need;
            ++checked;
        }
        if (name != "Minigame") { EXPECT_GT(checked, 0); }
    }
}

// Larger areas must not reach over a neighbour on the same layer, whether or
// not it is showing yet: a press on one must never land on the other. (A
// panel in front blocks the layers behind it on purpose.) Items stacked on
// one spot, offered one at a time, are left out.
TEST(TapTarget, TargetsOnOneLayerDoNotOverlap) {
    auto content = HeadlessGame::repoContent();
    ASSERT_TRUE(content);
    for (const auto& [name, data] : content->scenes()) {
        SCOPED_TRACE(name);
        HeadlessGame g;
        ASSERT_TRUE(name == "Scene1" ? g.loadOnly(name) : g.load(name));
        g.run(3);
        std::vector<GameObject*> targets;
        for (GameObject* o : g->objects()) {
            auto* box = o->getComponent<BoxCollider>();
            if (box && (o->getComponent<PressButton>() || o->getComponent("dg"))) targets.push_back(o);
        }
        for (size_t i = 0; i < targets.size(); ++i)
            for (size_t j = i + 1; j < targets.size(); ++j) {
                Vec3 pa = targets[i]->transform().position(), pb = targets[j]->transform().position();
                if (std::fabs(pa.x - pb.x) < 1e-3f && std::fabs(pa.y - pb.y) < 1e-3f) continue;
                auto* a = targets[i]->getComponent<BoxCollider>();
                auto* b = targets[j]->getComponent<BoxCollider>();
                if (std::fabs(a->minZ() - b->minZ()) > 0.01f) continue;
                Vec2 amin, amax, bmin, bmax;
                a->worldBounds(amin, amax);
                b->worldBounds(bmin, bmax);
                bool overlap = amin.x < bmax.x && bmin.x < amax.x && amin.y < bmax.y && bmin.y < amax.y;
                EXPECT_FALSE(overlap) << targets[i]->name() << " and " << targets[j]->name();
            }
    }
}

}  // namespace
}  // namespace hh::test
