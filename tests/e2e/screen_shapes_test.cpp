// The game on every screen a child holds, from a 4:3 tablet to a 21:9 phone:
// what waits off stage can neither be seen nor pressed, the play is the same
// at every shape, and the backgrounds fill the whole view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "content/chain.h"
#include "minigame/minigame.h"
#include "minigame/wall_generate.h"
#include "platform/physics/collider.h"
#include "platform/render/draw_list.h"
#include "platform/render/sprites.h"
#include "support/headless_game.h"
#include "touch/collision_script.h"
#include "touch/press_button.h"

namespace hh {
namespace {

using test::HeadlessGame;

struct Shape {
    const char* name;
    int w, h;
};
const Shape kShapes[] = {{"4:3", 1024, 768},  {"3:2", 1440, 960},      {"16:10", 1280, 800},
                         {"16:9", 1280, 720}, {"19.5:9", 2340, 1080}, {"21:9", 2520, 1080}};
const Shape kTallest = kShapes[0], kWidest = kShapes[5], kPhone20by9{"20:9", 2400, 1080};
const std::vector<std::string> kChain = SceneChain::game().order();

struct Rect {
    Vec2 lo, hi;
    bool overlaps(const Rect& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
    bool inside(Vec2 p) const { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }
};

HeadlessGame::Setup at(const Shape& s) {
    HeadlessGame::Setup setup;
    setup.screenWidth = s.w;
    setup.screenHeight = s.h;
    return setup;
}

Rect viewOf(Engine& e) {
    View v = currentView(e, e.screenSize());
    return {{v.center.x - v.halfExtents.x, v.center.y - v.halfExtents.y},
            {v.center.x + v.halfExtents.x, v.center.y + v.halfExtents.y}};
}

// Of a 25 x 25 grid over the view, the points no upright sprite that `counts`
// lies over; the first of them in `first`.
template <class Counts> int pointsNotCovered(Engine& e, Vec2& first, Counts counts) {
    std::vector<DrawItem> items;
    buildDrawList(e, items);
    Rect view = viewOf(e);
    int bare = 0;
    const int n = 24;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            Vec2 p{view.lo.x + (view.hi.x - view.lo.x) * i / n, view.lo.y + (view.hi.y - view.lo.y) * j / n};
            bool covered = std::any_of(items.begin(), items.end(), [&](const DrawItem& d) {
                if (d.kind != DrawItem::Kind::sprite || d.rotation != 0 || !counts(d)) return false;
                Rect r{{d.center.x - std::abs(d.size.x) / 2, d.center.y - std::abs(d.size.y) / 2},
                       {d.center.x + std::abs(d.size.x) / 2, d.center.y + std::abs(d.size.y) / 2}};
                return r.inside(p);
            });
            if (!covered && bare++ == 0) first = p;
        }
    return bare;
}

// The area the scene is laid out for: what every shape shows.
Rect stageOf(Engine& e) {
    Camera* cam = e.mainCamera();
    Vec3 c = cam->transform().position();
    float hh = cam->orthographicSize, hw = hh * cam->designAspect;
    return {{c.x - hw, c.y - hh}, {c.x + hw, c.y + hh}};
}

bool boxOf(GameObject& o, Rect& r) {
    auto* c = o.getComponent<BoxCollider>();
    if (!c) return false;
    c->worldBounds(r.lo, r.hi);
    return true;
}

bool pressable(GameObject& o) {
    auto* c = o.getComponent<BoxCollider>();
    if (!o.activeInHierarchy() || !c || !c->enabled()) return false;
    auto* b = o.getComponent<PressButton>();
    return (b && b->enabled()) || o.getComponent("dg") != nullptr;
}

// Objects a finger could act on: a button or a draggable item with its box.
std::vector<GameObject*> touchables(Engine& e) {
    std::vector<GameObject*> out;
    for (GameObject* o : e.objects())
        if (!o->pendingDestroy() && o->getComponent<BoxCollider>() && o->activeInHierarchy() &&
            (o->getComponent<PressButton>() || o->getComponent("dg")))
            out.push_back(o);
    return out;
}

void resetStatics() {
    // Statics outlive scenes, and so tests in one program: start as a fresh run does.
    CollisionScript::ArrowCheck = 1;
    Minigame::isGrounded = false;
    Minigame::earned = {};  // what a failed run earned for its replay
    Minigame::replaying = false;
    WallGenerate::PrevNumberStore = 1;
}

// Where an object is drawn this frame (its sprites, and the anchor of its
// text) and the highest sorting order it is drawn at: false when nothing of it shows.
bool drawnRect(GameObject& o, Rect& r, int& order) {
    if (o.pendingDestroy() || !o.activeInHierarchy() || o.isTemplate()) return false;
    const Transform& t = o.transform();
    Vec3 pos = t.position(), scale = t.lossyScale();
    float rot = t.worldRotationZ() * 3.14159265f / 180.f, c = std::cos(rot), sn = std::sin(rot);
    bool any = false;
    auto add = [&](Vec2 center, Vec2 size) {
        // The bounds of the turned quad.
        float hx = (std::abs(c) * size.x + std::abs(sn) * size.y) / 2, hy = (std::abs(sn) * size.x + std::abs(c) * size.y) / 2;
        Rect q{{center.x - hx, center.y - hy}, {center.x + hx, center.y + hy}};
        r = any ? Rect{{std::min(r.lo.x, q.lo.x), std::min(r.lo.y, q.lo.y)}, {std::max(r.hi.x, q.hi.x), std::max(r.hi.y, q.hi.y)}} : q;
        any = true;
    };
    for (const auto& comp : o.components()) {
        if (!comp->enabled() || comp->pendingRemoval()) continue;
        int was = any ? order : std::numeric_limits<int>::min();
        if (auto* ts = dynamic_cast<ToolkitSprite*>(comp.get()); ts && ts->color.a > 0.01f && ts->def()) {
            add({pos.x, pos.y}, {ts->def()->size.x * std::abs(scale.x), ts->def()->size.y * std::abs(scale.y)});
            order = std::max(was, ts->sortingOrder);
        } else if (auto* sr = dynamic_cast<SpriteRenderer*>(comp.get()); sr && sr->color.a > 0.01f && sr->def()) {
            Vec2 base = sr->mode() == DrawMode::simple ? sr->def()->size : sr->size;
            Vec2 size{base.x * std::abs(scale.x), base.y * std::abs(scale.y)};
            float dx = (0.5f - sr->pivot.x) * size.x, dy = (0.5f - sr->pivot.y) * size.y;
            add({pos.x + c * dx - sn * dy, pos.y + sn * dx + c * dy}, size);
            order = std::max(was, sr->sortingOrder);
        } else if (auto* tm = dynamic_cast<TextMesh*>(comp.get()); tm && tm->color.a > 0.01f && !tm->text.empty()) {
            add({pos.x, pos.y}, {0, 0});
            order = std::max(was, tm->sortingOrder);
        }
    }
    return any;
}

// The rect of an upright sprite of the draw list.
Rect rectOf(const DrawItem& d) {
    return {{d.center.x - std::abs(d.size.x) / 2, d.center.y - std::abs(d.size.y) / 2},
            {d.center.x + std::abs(d.size.x) / 2, d.center.y + std::abs(d.size.y) / 2}};
}

// Whether a band of scenery drawn above `order` across the whole view (the
// grass over the trowel's exit, the ad break's shade over everything) hides
// all of `r`. Other sprites count for nothing: their images have holes.
bool hidden(const std::vector<DrawItem>& items, const Rect& r, int order, const Rect& view) {
    return std::any_of(items.begin(), items.end(), [&](const DrawItem& d) {
        if (d.kind != DrawItem::Kind::sprite || d.rotation != 0 || d.order() <= order || d.tint.a < 0.99f) return false;
        if (!d.texture && d.fill.a < 0.99f) return false;
        Rect c = rectOf(d);
        return c.lo.x <= view.lo.x && c.hi.x >= view.hi.x && c.inside(r.lo) && c.inside(r.hi);
    });
}

// Watches every frame of a run: whatever waits outside the stage (at rest
// there, relative to the camera) must lie outside the view. Something drawn
// that rests there in view and later comes onto the stage was waiting in
// sight; a button or item resting there in view could be pressed.
struct ParkedWatch {
    std::unordered_map<const GameObject*, Vec2> last;  // place relative to the camera, last look
    std::vector<std::pair<ObjectRef, std::string>> seenWaiting;  // what rested off stage in view, and where
    std::vector<std::string> faults;

    void fault(const std::string& f) {
        if (std::find(faults.begin(), faults.end(), f) == faults.end()) faults.push_back(f);
    }
    void check(Engine& e) {
        if (!e.mainCamera()) return;
        Rect view = viewOf(e), stage = stageOf(e);
        static std::vector<DrawItem> items;
        buildDrawList(e, items);
        Vec3 cam = e.mainCamera()->transform().position();
        std::unordered_map<const GameObject*, Vec2> now;
        for (auto& [ref, what] : seenWaiting) {
            GameObject* o = ref.get();
            Rect r;
            int order = 0;
            if (o && drawnRect(*o, r, order) && stage.overlaps(r)) {
                fault(what);
                ref = ObjectRef();
            }
        }
        const std::vector<GameObject*> reach = touchables(e);
        for (GameObject* o : e.objects()) {
            Rect r;
            int order = 0;
            bool drawn = drawnRect(*o, r, order);
            bool touchable = std::find(reach.begin(), reach.end(), o) != reach.end();
            if (touchable) {
                Rect box;
                boxOf(*o, box);
                r = drawn ? Rect{{std::min(r.lo.x, box.lo.x), std::min(r.lo.y, box.lo.y)},
                                 {std::max(r.hi.x, box.hi.x), std::max(r.hi.y, box.hi.y)}}
                          : box;
            } else if (!drawn) {
                continue;
            }
            Vec3 p = o->transform().position();
            Vec2 rel{p.x - cam.x, p.y - cam.y};
            now[o] = rel;
            auto was = last.find(o);
            bool resting = was != last.end() && std::abs(was->second.x - rel.x) < 1e-4f &&
                           std::abs(was->second.y - rel.y) < 1e-4f;
            if (!resting || stage.overlaps(r) || !view.overlaps(r)) continue;
            // Only what shows: the part of it in view, not hidden behind something opaque.
            Rect shown{{std::max(r.lo.x, view.lo.x), std::max(r.lo.y, view.lo.y)},
                       {std::min(r.hi.x, view.hi.x), std::min(r.hi.y, view.hi.y)}};
            if (touchable && pressable(*o))
                fault(e.activeSceneName() + ": \"" + o->name() + "\" waits in view and can be pressed");
            if (drawn && !hidden(items, shown, order, view)) {
                std::string what = e.activeSceneName() + ": \"" + o->name() + "\" waits in view off stage, then comes in";
                if (std::none_of(seenWaiting.begin(), seenWaiting.end(),
                                 [&](const auto& w) { return w.first.get() == o; }))
                    seenWaiting.emplace_back(ObjectRef(o), what);
            }
        }
        last.swap(now);
    }
};

struct Played {
    std::vector<std::string> scenes;
    std::vector<double> times;
    Autoplay::Status status = Autoplay::Status::playing;
    std::string failure;
    std::vector<std::string> faults;
};

Played playThrough(const Shape& s, bool watchParked) {
    resetStatics();
    HeadlessGame g(at(s));
    Played r;
    if (!g.load("Scene1")) return r;
    Autoplay a(g.engine(), {});
    a.onScene = [&](const std::string& scene, double t) {
        r.scenes.push_back(scene);
        r.times.push_back(t);
    };
    ParkedWatch watch;
    std::vector<InputEvent> events;
    for (int f = 0; f < 1200 * 60; ++f) {
        events.clear();
        r.status = a.step(events);
        if (r.status != Autoplay::Status::playing) break;
        g.engine().frame(1 / 60.f, events);
        // Twenty looks a second see every step; a step lasts far longer.
        if (watchParked && f % 3 == 0) watch.check(g.engine());
    }
    r.failure = a.failure();
    r.faults = watch.faults;
    return r;
}

class EveryShape : public ::testing::TestWithParam<Shape> {};

// The whole chain at each shape reaches its end, and at no moment does a
// waiting button or item lie within reach, nor anything drawn wait in sight
// off stage before it comes in.
TEST_P(EveryShape, TheChainPlaysThroughAndNothingWaitingCanBePressed) {
    Played r = playThrough(GetParam(), true);
    EXPECT_EQ(r.status, Autoplay::Status::finished) << r.failure;
    EXPECT_EQ(r.scenes, kChain);
    for (const auto& f : r.faults) ADD_FAILURE() << f;
}

// Right after each scene starts: a tap on whatever waiting touchable shows in
// the view changes nothing: no scene change, no quit, no log line.
TEST_P(EveryShape, ATapOnWhatWaitsOffStageDoesNothing) {
    for (const std::string& scene : kChain) {
        SCOPED_TRACE(scene);
        resetStatics();
        HeadlessGame g(at(GetParam()));
        ASSERT_TRUE(g.load(scene));
        g.run(0.5f);
        Rect view = viewOf(g.engine()), stage = stageOf(g.engine());
        std::vector<std::pair<std::string, Vec2>> taps;
        for (GameObject* o : touchables(g.engine())) {
            Rect r;
            boxOf(*o, r);
            if (stage.overlaps(r) || !view.overlaps(r)) continue;
            // The middle of the part of its box that shows.
            Vec2 lo{std::max(r.lo.x, view.lo.x), std::max(r.lo.y, view.lo.y)};
            Vec2 hi{std::min(r.hi.x, view.hi.x), std::min(r.hi.y, view.hi.y)};
            taps.emplace_back(o->name(), Vec2{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2});
        }
        for (const auto& [name, p] : taps) {
            size_t lines = g.log().lines().size();
            g.tap(p.x, p.y);
            g.run(0.5f);
            EXPECT_EQ(g.scene(), scene) << "a tap on \"" << name << "\" changed the scene";
            EXPECT_FALSE(g->app().quitRequested()) << "a tap on \"" << name << "\" quit";
            EXPECT_EQ(g.log().lines().size(), lines) << "a tap on \"" << name << "\" did something";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryShape, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) {
                             std::string n = i.param.name;
                             std::replace(n.begin(), n.end(), ':', 'x');
                             std::replace(n.begin(), n.end(), '.', '_');
                             return n;
                         });

// A tablet and a phone play the chain exactly as 16:9 does: every scene is
// reached at the same moment.
TEST(ScreenShapes, TheChainPlaysAtATabletAndAPhoneAsAt16by9) {
    Played reference = playThrough(kShapes[3], false);
    ASSERT_EQ(reference.status, Autoplay::Status::finished) << reference.failure;
    for (const Shape& s : {kTallest, kPhone20by9}) {
        Played r = playThrough(s, false);
        EXPECT_EQ(r.status, Autoplay::Status::finished) << s.name << ": " << r.failure;
        EXPECT_EQ(r.times, reference.times) << s.name;
    }
}

// The tallest and the widest shape: sky, ground and scenery fill the whole
// view, once the scene is in play, with no band of bare background colour.
TEST(ScreenShapes, BackgroundsCoverTheViewAtTheTallestAndTheWidestShape) {
    for (const Shape& s : {kTallest, kWidest}) {
        for (const std::string& scene : kChain) {
            SCOPED_TRACE(std::string(scene) + " at " + s.name);
            resetStatics();
            HeadlessGame g(at(s));
            ASSERT_TRUE(g.load(scene));
            g.run(8);  // past the ad breaks, whose shade covers everything
            Vec2 firstBare{};
            int bare = pointsNotCovered(g.engine(), firstBare, [](const DrawItem& d) {
                // An opaque sprite below the overlays (ad shade, panels).
                if (d.order() >= 100 || d.tint.a < 0.99f) return false;
                return d.texture || d.fill.a >= 0.99f;
            });
            EXPECT_EQ(bare, 0) << "first bare point " << firstBare.x << ", " << firstBare.y;
        }
    }
}

// The ad break's loading shade, while it shows, hides the whole scene at the
// tallest and the widest shape: no band of the play waiting behind it.
TEST(ScreenShapes, TheAdBreakShadeCoversTheWholeView) {
    for (const Shape& s : {kTallest, kWidest}) {
        for (const char* scene : {"Minigame", "Scene4", "Scene6"}) {
            SCOPED_TRACE(std::string(scene) + " at " + s.name);
            resetStatics();
            HeadlessGame g(at(s));
            ASSERT_TRUE(g.load(scene));
            g.run(0.5f);
            Vec2 firstBare{};
            int bare = pointsNotCovered(g.engine(), firstBare, [](const DrawItem& d) {
                return d.order() >= 100 && d.fill.a * d.tint.a > 0.8f;
            });
            EXPECT_EQ(bare, 0) << "first point outside the shade " << firstBare.x << ", " << firstBare.y;
        }
    }
}

// The menu's panels at the tallest and the widest shape: each one's shade
// covers the whole view (nothing behind it can be pressed) and its buttons lie
// wholly inside the view and work; the exit dialog comes fully into view.
TEST(ScreenShapes, MenuPanelsFitTheTallestAndTheWidestShape) {
    for (const Shape& s : {kTallest, kWidest}) {
        SCOPED_TRACE(s.name);
        resetStatics();
        HeadlessGame g(at(s));
        ASSERT_TRUE(g.load("Scene1"));
        g.run(0.5f);
        Rect view = viewOf(g.engine());
        auto shown = [&](const char* name) {
            GameObject* o = g.find(name);
            return o && o->activeInHierarchy();
        };
        auto covers = [&](const char* panel) {
            GameObject* o = g.find(panel);
            ASSERT_NE(o, nullptr) << panel;
            Rect r;
            ASSERT_TRUE(boxOf(*o, r)) << panel;
            EXPECT_TRUE(r.inside(view.lo) && r.inside(view.hi)) << panel << " leaves part of the view uncovered";
        };
        auto fits = [&](const char* button) {
            GameObject* b = g.find(button);
            ASSERT_NE(b, nullptr) << button;
            Rect r;
            ASSERT_TRUE(boxOf(*b, r));
            EXPECT_TRUE(view.inside(r.lo) && view.inside(r.hi)) << button << " is not wholly in view";
        };
        covers("ConsentPanel");
        for (const char* b : {"acceptbtn", "declinebtn", "policylink"}) fits(b);
        g.press("acceptbtn");
        g.run(0.3f);
        EXPECT_FALSE(shown("ConsentPanel"));
        covers("PrivacyPanel");
        fits("okbtn");
        g.press("okbtn");
        g.run(0.3f);
        EXPECT_FALSE(shown("PrivacyPanel"));
        g.backKey();
        g.run(0.5f);
        for (const char* b : {"exitbg", "yesbtn", "nobtn"}) fits(b);
        g.press("nobtn");
        g.run(0.5f);
        Rect r;
        ASSERT_NE(g.find("exitbg"), nullptr);
        boxOf(*g.find("exitbg"), r);
        EXPECT_FALSE(view.overlaps(r)) << "closed, the dialog leaves the view";
    }
}

}  // namespace
}  // namespace hh
