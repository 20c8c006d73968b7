// Every touch area a child presses or drags is at least 1 cm on a 5.5-inch
// 2400x1080 phone: 0.174 of the screen's short side on each side, at every
// screen shape. The touch area is the object's box collider as built in play,
// after the scene has run long enough for its buttons to pop in. Where touch
// areas overlap, the one whose centre is nearer takes the touch, so each
// area's own centre must still reach it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "minigame/minigame.h"
#include "minigame/wall_generate.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "support/headless_game.h"
#include "touch/collision_script.h"
#include "touch/press_button.h"
#include "platform/input/touch_area.h"

namespace hh::test {
namespace {

bool isDraggable(const GameObject& o) {
    static const std::set<std::string> names = [] {
        std::set<std::string> s{"sandspoon", "paint", "roopp", "hammer"};
        for (int i = 1; i <= 6; ++i) s.insert("b" + std::to_string(i));
        for (int i = 1; i <= 10; ++i) s.insert("item" + std::to_string(i));
        return s;
    }();
    return o.getComponent("dg") || names.count(o.name()) > 0;
}

// The menu's panels and dialogs have their own sizes and their own test.
bool inMenuDialog(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        for (const char* panel : {"PrivacyPanel", "ConsentPanel", "PolicyPanel", "ExitDialog", "SoundPanel"})
            if (t->gameObject().name() == panel) return true;
    return false;
}

bool isTarget(const GameObject& o, const std::string& scene) {
    if (scene == "Scene2" && o.name().rfind("item", 0) == 0) return false;  // the loader's loads are no touch targets
    if (scene == "Scene1" && inMenuDialog(o)) return false;
    return o.getComponent<PressButton>() || isDraggable(o);
}

// Menu buttons pop in from scale 0, so a zero axis counts as its full size.
float shown(float s) { return std::fabs(s) < 1e-4f ? 1.f : std::fabs(s); }

struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{2400, 1080}, {1024, 768}, {2520, 1080}, {1280, 720}};

TEST(TapTarget, EveryTouchAreaAsLaidOutIsAtLeastOneCentimetreOnAPhone) {
    auto content = HeadlessGame::repoContent();
    ASSERT_TRUE(content);
    for (const Shape& shape : kShapes)
        for (const auto& [name, data] : content->scenes()) {
            SCOPED_TRACE(name + " at " + std::to_string(shape.w) + "x" + std::to_string(shape.h));
            HeadlessGame g(HeadlessGame::Setup{.screenWidth = shape.w, .screenHeight = shape.h});
            ASSERT_TRUE(name == "Scene1" ? g.loadOnly(name) : g.load(name));
            // As laid out, before the first frame: pop-ins count at full size, no effect runs yet.
            Camera* cam = g->mainCamera();
            ASSERT_NE(cam, nullptr);
            float pxPerUnit = shape.h / (2 * cam->halfExtents(g->screenSize()).y);
            float needPx = kTouchShare * std::min(shape.w, shape.h);
            EXPECT_GE(minimumTouchSide(*cam) * pxPerUnit, needPx * 0.999f)
                << "the rule for added boxes: " << minimumTouchSide(*cam) << " units at " << pxPerUnit << " px";
            int checked = 0;
            for (GameObject* o : g->objects()) {
                if (!isTarget(*o, name)) continue;
                // Not live so far: the box dg adds follows the rule checked above, and the
                // finale's buttons get theirs when they go live (the next test sees them).
                auto* box = o->getComponent<BoxCollider>();
                if (!box) continue;
                Vec3 sc = o->transform().lossyScale();
                float w = std::fabs(box->size.x) * shown(sc.x) * pxPerUnit;
                float h = std::fabs(box->size.y) * shown(sc.y) * pxPerUnit;
                EXPECT_GE(std::min(w, h), needPx * 0.999f)
                    << o->name() << " touch area " << w << " x " << h << " px, needs " << needPx;
                ++checked;
            }
            if (name != "Minigame") { EXPECT_GT(checked, 0); }
        }
}

// However large the areas grow, a press on a target's own centre reaches it,
// or something in front of it that is no target (a panel, the ad break's
// shade): never a neighbour. Items stacked on one spot, offered one at a
// time, are left out.
TEST(TapTarget, EachTargetsCentreReachesItNotANeighbour) {
    auto content = HeadlessGame::repoContent();
    ASSERT_TRUE(content);
    for (const Shape& shape : {kShapes[0], kShapes[1]})
        for (const auto& [name, data] : content->scenes()) {
            SCOPED_TRACE(name + " at " + std::to_string(shape.w) + "x" + std::to_string(shape.h));
            HeadlessGame g(HeadlessGame::Setup{.screenWidth = shape.w, .screenHeight = shape.h});
            ASSERT_TRUE(name == "Scene1" ? g.loadOnly(name) : g.load(name));
            g.run(3);
            Camera* cam = g->mainCamera();
            std::vector<GameObject*> targets;
            for (GameObject* o : g->objects())
                if (o->getComponent<BoxCollider>() && o->activeInHierarchy() && isTarget(*o, name)) targets.push_back(o);
            for (GameObject* o : targets) {
                auto* box = o->getComponent<BoxCollider>();
                if (!box->enabled()) continue;
                Vec3 c = o->transform().transformPoint(box->center);
                auto hit = physics::pick(g.engine(), Ray{{c.x, c.y, cam->transform().position().z}, {0, 0, 1}});
                ASSERT_TRUE(hit) << o->name();
                GameObject* got = &hit->collider->gameObject();
                if (got == o) continue;
                Vec3 p = got->transform().position(), q = o->transform().position();
                bool stacked = std::fabs(p.x - q.x) < 1e-3f && std::fabs(p.y - q.y) < 1e-3f;
                if (stacked) continue;
                EXPECT_FALSE(isTarget(*got, name) && std::fabs(hit->collider->minZ() - box->minZ()) < physics::kSameLayer)
                    << "a press on " << o->name() << " goes to " << got->name();
            }
        }
}


// The whole chain played by autoplay: every button that takes presses and
// every item that can be dragged, at every moment it can (pulsing, popping
// in, on the finale), keeps the size, and a press on its centre is its own.
TEST(TapTarget, EveryLiveTouchAreaKeepsTheSizeThroughTheWholeGame) {
    for (const Shape& shape : {kShapes[0], kShapes[1]}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        CollisionScript::ArrowCheck = 1;
        Minigame::isGrounded = false;
        WallGenerate::PrevNumberStore = 1;
        HeadlessGame g(HeadlessGame::Setup{.screenWidth = shape.w, .screenHeight = shape.h});
        ASSERT_TRUE(g.load("Scene1"));
        Autoplay a(g.engine(), {});
        const float needPx = kTouchShare * std::min(shape.w, shape.h);
        struct Track {
            Vec3 at{1e9f, 0, 0};
            float last = 0, least = 0;
            bool settled = false;
        };
        std::map<std::string, Track> seen;  // "scene/name" -> px
        std::set<std::string> swallowed;
        std::vector<InputEvent> events;
        Autoplay::Status status = Autoplay::Status::playing;
        for (int f = 0; f < 1200 * 60 && status == Autoplay::Status::playing; ++f) {
            events.clear();
            status = a.step(events);
            g.engine().frame(1 / 60.f, events);
            if (f % 3) continue;
            Camera* cam = g->mainCamera();
            if (!cam) continue;
            float pxPerUnit = shape.h / (2 * cam->halfExtents(g->screenSize()).y);
            for (GameObject* o : g->objects()) {
                auto* box = o->getComponent<BoxCollider>();
                if (o->pendingDestroy() || !o->activeInHierarchy() || !box || !box->enabled()) continue;
                auto* b = o->getComponent<PressButton>();
                if (!(b && b->enabled()) && !o->getComponent("dg")) continue;
                if (g.scene() == "Scene1" && inMenuDialog(*o)) continue;
                Vec3 sc = o->transform().lossyScale();
                float side = std::min(std::fabs(box->size.x * sc.x), std::fabs(box->size.y * sc.y)) * pxPerUnit;
                // A button popping in is small for a moment, as its picture is: it counts once it
                // has stopped growing the first time; pulses after that count at their smallest.
                Track& t = seen[g.scene() + "/" + o->name()];
                if (!t.settled && t.last > 0 && side <= t.last + 1e-3f) {
                    t.settled = true;
                    t.least = side;
                }
                if (t.settled) t.least = std::min(t.least, side);
                t.last = side;
                // A press on its centre is its own: no other box a finger can use takes it.
                Vec3 c = o->transform().transformPoint(box->center);
                if (auto hit = physics::pick(g.engine(), Ray{{c.x, c.y, cam->transform().position().z}, {0, 0, 1}})) {
                    GameObject* got = &hit->collider->gameObject();
                    auto* gb = got->getComponent<PressButton>();
                    Vec3 gp = got->transform().position(), op = o->transform().position();
                    bool stacked = std::fabs(gp.x - op.x) < 1e-3f && std::fabs(gp.y - op.y) < 1e-3f;  // parked together
                    if (got != o && !stacked && ((gb && gb->enabled()) || got->getComponent("dg")))
                        swallowed.insert(g.scene() + ": " + got->name() + " takes presses on " + o->name());
                }
                // Over its whole area, no box that nothing uses on its own layer takes a press
                // (a box in front, a panel or a guard, may: it means to). Only where it rests:
                // on its way in it passes other things.
                Vec3 now = o->transform().position();
                bool resting = (t.at - now).sqrMagnitude() < 1e-8f;
                t.at = now;
                if (f % 30 || !resting) continue;
                auto own = [&](Vec3 w) { return physics::raycast(*box, Ray{{w.x, w.y, cam->transform().position().z}, {0, 0, 1}}); };
                for (float u : {-0.45f, 0.f, 0.45f})
                    for (float v : {-0.45f, 0.f, 0.45f}) {
                        Vec3 w = o->transform().transformPoint(
                            {box->center.x + u * box->size.x, box->center.y + v * box->size.y, 0});
                        auto mine = own(w);
                        auto hit = physics::pick(g.engine(), Ray{{w.x, w.y, cam->transform().position().z}, {0, 0, 1}});
                        if (!mine || !hit || &hit->collider->gameObject() == o) continue;
                        GameObject* got = &hit->collider->gameObject();
                        auto* gb = got->getComponent<PressButton>();
                        bool live = (gb && gb->enabled()) || got->getComponent("dg");
                        if (!live && hit->distance > *mine - physics::kSameLayer)
                            swallowed.insert(g.scene() + ": unused " + got->name() + " takes presses on " + o->name());
                    }
            }
        }
        ASSERT_EQ(status, Autoplay::Status::finished) << a.failure();
        for (const auto& what : swallowed) ADD_FAILURE() << what;
        for (const char* live : {"Scene1/Play", "Minigame/SingleTap", "Minigame/DoubelTap", "Scene2/arr1", "Scene2/next",
                                 "Scene3/sandspoon", "Scene3/b1", "Scene5/arr1", "Scene5/arr4",
                                 "Scene5/item1", "Scene5/roopp", "Scene5/hammer", "Scene4/paint", "Scene6/btn", "Scene6/paint",
                                 "Scene6/item1", "Scene6/item9", "Scene6/home", "Scene6/retry", "Scene6/next"})
            EXPECT_TRUE(seen.count(live) && seen[live].settled) << live << " was never live";
        for (const auto& [what, t] : seen) {
            if (t.settled) {
                EXPECT_GE(t.least, needPx * 0.999f)
                    << what << " touch area " << t.least << " px at its smallest, needs " << needPx;
            }
        }
    }
}

}  // namespace
}  // namespace hh::test
