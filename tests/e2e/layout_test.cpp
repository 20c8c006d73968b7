// Every scene as a parent sees it, at a tablet's, a laptop's and two phones'
// shapes: no text runs into a button or off the view, what stands stands on
// its ground, the sun and the scenery the scenes show whole are whole and in
// view (clear of the banner ad), and where touch areas meet one rule, the
// nearer centre, decides every press and every hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "app/autoplay.h"
#include "content/chain.h"
#include "minigame/minigame.h"
#include "minigame/wall_generate.h"
#include "platform/overlay/parental_gate.h"
#include "platform/physics/collider.h"
#include "platform/rating/rating_popup.h"
#include "platform/render/sprites.h"
#include "support/headless_game.h"
#include "touch/collision_script.h"
#include "touch/press_button.h"

namespace hh {
namespace {

using test::HeadlessGame;

struct Shape {
    int w, h;
};
const Shape kShapes[] = {{1024, 768}, {1280, 720}, {2400, 1080}, {2520, 1080}};
// The chain in playing order, from the chain list.
const std::vector<const char*> kChain = [] {
    std::vector<const char*> names;
    for (const SceneChain::Scene& scene : SceneChain::game().played) names.push_back(scene.name.c_str());
    return names;
}();

// The scenes that show the banner ad (the finale's last part, in Scene6, too).
bool showsBanner(const std::string& scene) { return scene == "Scene1" || scene == "Scene6" || scene == "Scene7"; }

std::string named(const char* scene, Shape s) {
    return std::string(scene) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h);
}

struct Rect {
    float x0, y0, x1, y1;
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool within(const Rect& o, float margin = 0) const {
        return x0 >= o.x0 + margin && x1 <= o.x1 - margin && y0 >= o.y0 + margin && y1 <= o.y1 - margin;
    }
    float area() const { return std::max(0.f, x1 - x0) * std::max(0.f, y1 - y0); }
    Rect cut(const Rect& o) const { return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)}; }
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x0 << ", " << r.y0 << ")-(" << r.x1 << ", " << r.y1 << ")";
}

std::string readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The font the painters draw text with, to measure a line as they lay it out.
class Font {
public:
    Font() : data_(readAll(std::string(HH_SOURCE_DIR) + "/assets/fonts/DejaVuSans-Bold.ttf")) {
        auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
        ok_ = !data_.empty() && stbtt_InitFont(&info_, bytes, stbtt_GetFontOffsetForIndex(bytes, 0));
    }
    bool ok() const { return ok_; }
    /// World width of an ASCII line `lineH` high (the em is 0.8 of a line).
    float width(const std::string& line, float lineH) const {
        float scale = stbtt_ScaleForMappingEmToPixels(&info_, lineH * 0.8f);
        float w = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            int adv, lsb;
            stbtt_GetCodepointHMetrics(&info_, static_cast<unsigned char>(line[i]), &adv, &lsb);
            w += adv * scale;
        }
        return w;
    }

private:
    std::string data_;
    stbtt_fontinfo info_{};
    bool ok_ = false;
};

bool spriteRect(const GameObject& o, Rect& r, int& order, float& alpha) {
    Vec3 p = o.transform().position(), s = o.transform().lossyScale();
    Vec2 size, pivot{0.5f, 0.5f};
    if (const auto* ts = o.getComponent<ToolkitSprite>(); ts && ts->def()) {
        size = ts->def()->size;
        order = ts->sortingOrder;
        alpha = ts->color.a;
    } else if (const auto* sr = o.getComponent<SpriteRenderer>(); sr && sr->def()) {
        size = sr->mode() == DrawMode::simple ? sr->def()->size : sr->size;
        pivot = sr->pivot;
        order = sr->sortingOrder;
        alpha = sr->color.a;
    } else {
        return false;
    }
    float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
    r = {p.x - w * pivot.x, p.y - h * pivot.y, p.x + w * (1 - pivot.x), p.y + h * (1 - pivot.y)};
    return true;
}

bool spriteRect(const GameObject& o, Rect& r) {
    int order;
    float alpha;
    return spriteRect(o, r, order, alpha);
}

Rect viewOf(Engine& e) {
    Camera* cam = e.mainCamera();
    Vec2 he = cam->halfExtents(e.screenSize());
    Vec3 c = cam->transform().position();
    return {c.x - he.x, c.y - he.y, c.x + he.x, c.y + he.y};
}

// The banner ad's strip, in world units: the middle half of the top tenth.
Rect bannerOf(Engine& e) {
    Rect v = viewOf(e);
    float w = v.x1 - v.x0, h = v.y1 - v.y0;
    return {v.x0 + w / 4, v.y1 - h * 0.1f, v.x1 - w / 4, v.y1};
}

bool descendsFrom(const GameObject& o, const GameObject& ancestor) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

void resetStatics() {
    CollisionScript::ArrowCheck = 1;
    Minigame::isGrounded = false;
    Minigame::earned = {};
    Minigame::replaying = false;
    WallGenerate::PrevNumberStore = 1;
}

HeadlessGame::Setup at(Shape s) {
    HeadlessGame::Setup setup;
    setup.screenWidth = s.w;
    setup.screenHeight = s.h;
    return setup;
}

// Each scene once it is in play (past the ad breaks and the menu's slide-in).
class EveryScene : public ::testing::Test {
protected:
    template <class Check> void eachSceneAtEachShape(float seconds, Check check) {
        for (Shape s : kShapes)
            for (const char* scene : kChain) {
                SCOPED_TRACE(named(scene, s));
                resetStatics();
                HeadlessGame g(at(s));
                ASSERT_TRUE(g.load(scene));
                g.run(seconds);
                check(g, scene);
            }
    }
};

// Every text shown lies inside the view and clear of the banner, and no
// button drawn with it or above it covers it (a button's own label aside).
TEST_F(EveryScene, NoTextCrossesAButtonOrTheViewsEdge) {
    Font font;
    ASSERT_TRUE(font.ok());
    int texts = 0;
    eachSceneAtEachShape(8, [&](HeadlessGame& g, const char* scene) {
        Rect view = viewOf(g.engine()), banner = bannerOf(g.engine());
        for (GameObject* o : g.engine().objects()) {
            const auto* tm = o->getComponent<TextMesh>();
            if (!tm || !o->activeInHierarchy() || tm->text.empty() || tm->color.a <= 0) continue;
            float lineH = tm->characterSize * std::fabs(o->transform().lossyScale().y);
            std::vector<std::string> lines;
            std::stringstream in(tm->text);
            for (std::string l; std::getline(in, l);) lines.push_back(l);
            float w = 0;
            for (const auto& l : lines) w = std::max(w, font.width(l, lineH));
            if (w <= 0) continue;
            Vec3 c = o->transform().position();
            float h = lineH * static_cast<float>(lines.size());
            Rect box{c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
            if (!box.overlaps(view)) continue;  // waiting off stage
            // Under a panel or a dim drawn over it the text is not seen (a panel waiting behind another).
            bool under = false;
            for (GameObject* c : g.engine().objects()) {
                Rect r;
                int order;
                float alpha;
                if (c->activeInHierarchy() && spriteRect(*c, r, order, alpha) && order > tm->sortingOrder &&
                    alpha > 0 && box.within(r))
                    under = true;
            }
            if (under) continue;
            ++texts;
            EXPECT_TRUE(box.within(view)) << o->name() << " \"" << lines[0] << "\" " << box << " leaves the view " << view;
            if (showsBanner(scene)) {
                EXPECT_FALSE(box.overlaps(banner)) << o->name() << " " << box << " runs under the banner " << banner;
            }
            for (GameObject* b : g.engine().objects()) {
                if (!b->getComponent<PressButton>() || !b->activeInHierarchy() || descendsFrom(*o, *b)) continue;
                Rect r;
                int order;
                float alpha;
                if (!spriteRect(*b, r, order, alpha) || alpha <= 0 || r.area() <= 0) continue;
                // A panel drawn over the menu's buttons dims them: only its own layer counts.
                if (order < tm->sortingOrder - 10) continue;
                EXPECT_FALSE(box.overlaps(r)) << o->name() << " \"" << lines[0] << "\" " << box << " crosses "
                                              << b->name() << " " << r;
            }
        }
    });
    EXPECT_GE(texts, 4 * 5) << "the consent question's texts and the closing scene's are seen";
}

// What the scenes stand on the ground, and its ground: the grass of a ground
// picture lies above its soil, and a thing stands on the ground when its foot
// is on the grass (a field seen in depth) within 0.1 units. Cars stand on
// their road. The shares are the grass's part of each ground picture
// (tools/art.py draws them so).
struct Standing {
    const char* scene;
    const char* ground;
    float grassShare;
    std::vector<std::string> things;
};
const Standing kStanding[] = {
    {"Scene2", "ground", 0.62f, {"garage", "item1", "item4", "item7", "t1", "t2"}},
    {"Scene2", "road", 1, {"tr1", "tr2"}},
    {"Scene3", "ground", 0.53f, {"cementtub", "wallfront", "wallback"}},
    {"Scene3", "road", 1, {"car1", "car2", "car3", "car4"}},
    {"Scene5", "ground", 0.15f, {"houseframe"}},
    {"Scene5", "road", 1, {"car1", "car2", "car3"}},
    {"Scene4", "ground", 0.364f, {"house", "Bucket1", "Bucket2", "Bucket3", "Bucket4", "tree"}},
    {"Scene4", "road", 1, {"car1", "car2", "car3", "car4"}},
    {"Scene6", "ground", 0.218f, {"housefront", "wall1base", "wall2base", "shed", "tree"}},
    {"Scene6", "road", 1, {"car1", "car2", "car3", "car4"}},
    {"Scene7", "ground", 0.173f, {"house"}},
};

TEST(Layout, EveryStandingThingsFootIsOnItsGround) {
    for (const Standing& st : kStanding) {
        SCOPED_TRACE(std::string(st.scene) + " on " + st.ground);
        resetStatics();
        HeadlessGame g;
        ASSERT_TRUE(g.load(st.scene));
        g.run(3.5f);  // the lorry has come to a stop
        GameObject* ground = g.find(st.ground);
        ASSERT_NE(ground, nullptr);
        Rect gr;
        ASSERT_TRUE(spriteRect(*ground, gr));
        float top = gr.y1, grassFoot = gr.y1 - (gr.y1 - gr.y0) * st.grassShare;
        if (std::string(st.ground) == "road") {
            // A road lies on the ground: drawn over it, and its cars over the road.
            Rect r;
            int roadOrder, groundOrder, carOrder;
            float alpha;
            ASSERT_TRUE(spriteRect(*ground, r, roadOrder, alpha));
            ASSERT_TRUE(spriteRect(*g.find("ground"), r, groundOrder, alpha));
            EXPECT_GT(roadOrder, groundOrder) << "the road is drawn under the ground";
            for (const std::string& name : st.things)
                if (spriteRect(*g.find(name), r, carOrder, alpha)) EXPECT_GT(carOrder, roadOrder) << name;
        }
        for (const std::string& name : st.things) {
            GameObject* o = g.find(name);
            ASSERT_NE(o, nullptr) << name;
            Rect r;
            ASSERT_TRUE(spriteRect(*o, r)) << name;
            EXPECT_LE(r.y0, top + 0.1f) << name << "'s foot " << r.y0 << " floats above " << st.ground << " (top " << top << ")";
            EXPECT_GE(r.y0, grassFoot - 0.1f) << name << "'s foot " << r.y0 << " is sunk below the grass of " << st.ground
                                              << " (" << grassFoot << ")";
        }
    }
}

// The engine's own cards (the parental gate, the rating popup): their lines
// of text keep clear of the card's close button at every shape, so a long
// prompt ("five, six, two, eight") shrinks rather than run into it.
TEST(Layout, TheCardsTextsKeepClearOfTheirCloseButtons) {
    auto apart = [](const ScreenRect& a, const ScreenRect& b) {
        return std::fabs(a.center.x - b.center.x) >= a.half.x + b.half.x ||
               std::fabs(a.center.y - b.center.y) >= a.half.y + b.half.y;
    };
    for (Shape s : kShapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Vec2 screen{static_cast<float>(s.w), static_cast<float>(s.h)};
        ParentalGate::Layout gate = ParentalGate::layout(screen);
        RatingPopup::Layout rating = RatingPopup::layout(screen);
        EXPECT_TRUE(apart(gate.title, gate.close)) << "the gate's title";
        EXPECT_TRUE(apart(gate.prompt, gate.close)) << "the gate's prompt";
        EXPECT_TRUE(apart(rating.title, rating.close)) << "the rating popup's question";
        EXPECT_GT(gate.prompt.half.x, gate.card.half.x * 0.5f) << "the prompt keeps room for its four words";
    }
}

// The runner waits against the kerb at its wall's far end; the wall's goal
// flag stands at the near end, clear of it.
TEST(Layout, TheRunnersFlagStandsClearOfTheLorryOnTheKerb) {
    resetStatics();
    HeadlessGame g;
    ASSERT_TRUE(g.load("Minigame"));
    g.run(1);
    GameObject* flag = nullptr;
    for (GameObject* o : g.engine().objects())
        if (o->name() == "Flag" && o->transform().parent() && o->transform().parent()->gameObject().name() == "Wall0") flag = o;
    ASSERT_NE(flag, nullptr);
    Rect f, v;
    ASSERT_TRUE(spriteRect(*flag, f));
    ASSERT_TRUE(spriteRect(*g.find("MainObj"), v));
    EXPECT_FALSE(f.overlaps(v)) << "the flag " << f << " stands over the lorry " << v;
}

// The scenery the scenes show whole: at every shape it lies inside the view.
// The ground, the sky, the roads and what hides an exit (a garage, a tree, a
// shed, the crane's tower) run past the edges on purpose and are not named.
struct Whole {
    const char* scene;
    std::vector<std::string> things;
};
const Whole kWhole[] = {
    {"Scene3", {"cementtub", "wallback", "wallfront"}},
    {"Scene5", {"houseframe", "cranejib", "cranecab"}},
    {"Scene4", {"house", "roof", "Bucket1", "Bucket2", "Bucket3", "Bucket4"}},
    {"Scene6", {"housefront", "roof", "wall1base", "wall2base", "circle2", "circle4", "circle5", "circle6", "btn"}},
    {"Scene7", {"house", "roof"}},
};

// The sun of a scene's sky, from the sky's own picture (the yellow disc of
// its source drawing), in world units; false when the sky has none.
bool sunOf(GameObject& sky, Rect& out) {
    const auto* ts = sky.getComponent<ToolkitSprite>();
    if (!ts || !ts->def()) return false;
    std::string svg = readAll(std::string(HH_SOURCE_DIR) + "/assets/src/" + ts->collection + "/" + ts->def()->name + ".svg");
    std::smatch m;
    std::regex viewBox(R"re(viewBox="0 0 ([0-9.]+) ([0-9.]+)")re"),
        sun(R"re(<circle cx="([0-9.]+)" cy="([0-9.]+)" r="([0-9.]+)" fill="#ffd23f")re");
    if (!std::regex_search(svg, m, viewBox)) return false;
    float W = std::stof(m[1]), H = std::stof(m[2]);
    if (!std::regex_search(svg, m, sun)) return false;
    float cx = std::stof(m[1]), cy = std::stof(m[2]), r = std::stof(m[3]);
    Rect s;
    spriteRect(sky, s);
    float sx = (s.x1 - s.x0) / W, sy = (s.y1 - s.y0) / H;
    out = {s.x0 + (cx - r) * sx, s.y1 - (cy + r) * sy, s.x0 + (cx + r) * sx, s.y1 - (cy - r) * sy};
    return true;
}

TEST(Layout, TheSunAndTheWholeSceneryAreInViewAndUncoveredAtEveryShape) {
    int suns = 0;
    for (Shape s : kShapes)
        for (const char* scene : kChain) {
            SCOPED_TRACE(named(scene, s));
            resetStatics();
            HeadlessGame g(at(s));
            ASSERT_TRUE(g.load(scene));
            g.run(8);
            Rect view = viewOf(g.engine()), banner = bannerOf(g.engine());
            for (const Whole& w : kWhole) {
                if (std::string(w.scene) != scene) continue;
                for (const std::string& name : w.things) {
                    GameObject* o = g.find(name);
                    ASSERT_NE(o, nullptr) << name;
                    Rect r;
                    ASSERT_TRUE(spriteRect(*o, r)) << name;
                    EXPECT_TRUE(r.within(view)) << name << " " << r << " is cut by the view " << view;
                }
            }
            for (const char* skyName : {"sky", "menubg", "bg"}) {
                GameObject* sky = g.find(skyName);
                Rect sun;
                if (!sky || !sunOf(*sky, sun)) continue;
                ++suns;
                EXPECT_TRUE(sun.within(view, 0.05f)) << "the sun " << sun << " is cut by the view " << view;
                if (showsBanner(scene)) {
                    EXPECT_FALSE(sun.overlaps(banner)) << "the sun " << sun << " lies under the banner " << banner;
                }
                int skyOrder;
                float skyAlpha;
                Rect skyRect;
                spriteRect(*sky, skyRect, skyOrder, skyAlpha);
                for (GameObject* o : g.engine().objects()) {
                    Rect r;
                    int order;
                    float alpha;
                    if (o == sky || !o->activeInHierarchy() || !spriteRect(*o, r, order, alpha)) continue;
                    // What stands in front of the sky; the dims and shades of panels aside.
                    if (order <= skyOrder || order >= 100 || alpha < 0.5f || r.area() > 0.5f * skyRect.area()) continue;
                    EXPECT_LT(r.cut(sun).area(), 0.1f * sun.area()) << o->name() << " " << r << " covers the sun " << sun;
                }
            }
        }
    EXPECT_EQ(suns, 4 * 7) << "every scene but the minigame has its sun";
}

// Scene6's finale: its home and retry areas do not overlap at any shape, and
// across both a press goes to the button whose centre is nearer.
TEST(Layout, TheFinalesHomeAndRetryDoNotOverlapAndTheNearerCentreTakesAPress) {
    for (Shape s : kShapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        resetStatics();
        HeadlessGame g(at(s));
        ASSERT_TRUE(g.load("Scene6"));
        g.frames(2);  // the scene takes the buttons' colliders away until its finale
        Autoplay a(g.engine(), {});
        std::vector<InputEvent> events;
        GameObject* home = g.find("home");
        GameObject* retry = g.find("retry");
        ASSERT_TRUE(home && retry);
        auto live = [&] {
            auto* b = retry->getComponent<PressButton>();
            return b && b->enabled() && retry->getComponent<BoxCollider>() && home->getComponent<BoxCollider>();
        };
        Autoplay::Status st = Autoplay::Status::playing;
        for (int f = 0; f < 600 * 60 && !live() && st == Autoplay::Status::playing; ++f) {
            events.clear();
            st = a.step(events);
            g.engine().frame(1 / 60.f, events);
        }
        ASSERT_TRUE(live()) << "the finale's buttons never came: " << a.failure() << " in " << g.scene();
        // The buttons pulse: their areas are looked at across a whole beat.
        int sampled = 0;
        Camera* cam = g->mainCamera();
        for (int look = 0; look < 12; ++look, g.frames(10)) {
            Vec2 l1, h1, l2, h2;
            home->getComponent<BoxCollider>()->worldBounds(l1, h1);
            retry->getComponent<BoxCollider>()->worldBounds(l2, h2);
            Rect rh{l1.x, l1.y, h1.x, h1.y}, rr{l2.x, l2.y, h2.x, h2.y};
            EXPECT_FALSE(rh.overlaps(rr)) << "home " << rh << " and retry " << rr << " overlap";
            Vec3 ch = home->transform().position(), cr = retry->transform().position();
            for (float x = std::min(rh.x0, rr.x0); x <= std::max(rh.x1, rr.x1); x += 0.1f)
                for (float y = std::min(rh.y0, rr.y0); y <= std::max(rh.y1, rr.y1); y += 0.2f) {
                    auto hit = physics::pick(g.engine(), Ray{{x, y, cam->transform().position().z}, {0, 0, 1}});
                    if (!hit) continue;
                    GameObject* got = &hit->collider->gameObject();
                    if (got != home && got != retry) continue;
                    ++sampled;
                    float dh = std::hypot(x - ch.x, y - ch.y), dr = std::hypot(x - cr.x, y - cr.y);
                    if (std::fabs(dh - dr) > 1e-3f) {
                        EXPECT_EQ(got, dh < dr ? home : retry) << "a press at " << x << ", " << y;
                    }
                }
        }
        EXPECT_GT(sampled, 500);
    }
}

// The exit dialog's "Yes" quits after a hold. Whether the finger is still on
// it is decided as presses are: where its area meets a neighbour's on the
// same layer, the nearer centre, not the box in front.
TEST(Layout, HoldingYesFollowsTheSameRuleAsPresses) {
    std::string error;
    // "other" lies a hair in front of "Yes" (the same layer) and overlaps it from x = 0.75 to 1.25.
    auto content = test::contentFromTextUnchecked({R"({"name": "Scene1", "buildIndex": 0,
        "camera": {"orthographicSize": 5, "position": [0, 0, -10], "designAspect": 1.7778},
        "objects": [
          {"name": "ExitDialog", "position": [0, 0, 0],
           "components": [{"type": "ExitDialog", "yesButton": "ExitDialog/yes"}],
           "children": [
             {"name": "yes", "position": [0, 0, -3.2],
              "components": [{"type": "BoxCollider", "size": [2.5, 2.5, 0.2]},
                             {"type": "PressButton", "targetObject": "ExitDialog", "TouchDown": "YesDown"}]},
             {"name": "other", "position": [2, 0, -3.205],
              "components": [{"type": "BoxCollider", "size": [2.5, 2.5, 0.2]}]}]}]})"},
                                         error);
    ASSERT_NE(content, nullptr) << error;
    struct Case {
        float x;
        bool quits;
    } cases[] = {{0.5f, true}, {0.9f, true}, {1.1f, false}, {1.6f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("held at x = " + std::to_string(c.x));
        HeadlessGame g(HeadlessGame::Setup{.content = content});
        ASSERT_TRUE(g.loadOnly("Scene1"));
        g.frames(2);
        g.backKey();
        g.run(0.5f);
        auto hit = physics::pick(g.engine(), Ray{{c.x, 0, -10}, {0, 0, 1}});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->gameObject().name(), c.quits ? "yes" : "other") << "presses go to the nearer centre";
        // Down on "Yes" alone, then slid to the point and held there.
        g.down(0, 0);
        g.move(c.x, 0);
        g.run(1.3f);
        EXPECT_EQ(g->app().quitRequested(), c.quits);
        g.up();
    }
}

}  // namespace
}  // namespace hh
