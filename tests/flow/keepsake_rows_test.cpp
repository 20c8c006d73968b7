// The menu's rows once a house exists: the last houses drawn from their
// records and the scenes to start from, inside the view at every shape, each
// a finger's size, behind the panels and the exit dialog.
#include "flow/keepsake_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "flow/houses.h"
#include "platform/input/touch_area.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "support/headless_game.h"
#include "touch/collision_script.h"

namespace hh::test {
namespace {

const char* const kScenes[] = {"Go-Scene2", "Go-Scene3", "Go-Scene5", "Go-Scene4", "Go-Scene6"};

bool active(HeadlessGame& g, std::string_view name) {
    GameObject* o = g.engine().findAny(name);
    return o && o->activeInHierarchy();
}

void keepHouses(HeadlessGame& g, int n) {
    for (int k = 1; k <= n; ++k) {
        House h = HouseInHand::house;
        h.front = {k / 8.f, 0.6f, 1 - k / 8.f, 1};
        keepHouse(g.engine(), h);
    }
}

// The menu after the logo and the notice, as a child who has built `houses` meets it.
void openMenu(HeadlessGame& g, int houses) {
    keepHouses(g, houses);
    ASSERT_TRUE(g.load("Scene1"));
    g.run(0.3f);
    if (active(g, "ConsentPanel")) g.press("acceptbtn");
    g.run(0.3f);
    g.press("okbtn");
    g.run(6);  // the logo slides the menu in
}

GameObject* pickAt(HeadlessGame& g, Vec3 at) {
    Camera* cam = g->mainCamera();
    auto hit = physics::pick(g.engine(), Ray{{at.x, at.y, cam->transform().position().z}, {0, 0, 1}});
    return hit ? &hit->collider->gameObject() : nullptr;
}

bool inside(GameObject* o, std::string_view ancestor) {
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (t->gameObject().name() == ancestor) return true;
    return false;
}

std::vector<GameObject*> rowItems(HeadlessGame& g) {
    std::vector<GameObject*> out;
    for (int k = 1; k <= 4; ++k)
        if (GameObject* o = g.find("Keepsake" + std::to_string(k))) out.push_back(o);
    for (const char* n : kScenes)
        if (GameObject* o = g.find(n)) out.push_back(o);
    return out;
}

TEST(KeepsakeRows, BeforeTheFirstHouseTheMenuIsAsItWas) {
    HeadlessGame g;
    ASSERT_TRUE(g.load("Scene1"));
    g.run(0.3f);
    g.press("acceptbtn");
    g.run(0.3f);
    g.press("okbtn");
    g.run(6);
    for (GameObject* o : g->objects())
        if (inside(o, "HouseRows") && o->name() != "HouseRows")
            EXPECT_FALSE(o->activeInHierarchy()) << o->name();
    g.press("Play");
    EXPECT_TRUE(g.runUntilScene("Minigame", 3));
}

// Both rows at three shapes: inside the view, every touch area at least
// 0.174 of the short side, a press on each centre its own, no picture on
// another or on the menu's buttons.
TEST(KeepsakeRows, BothRowsFitTheViewAndAFingerAtEveryShape) {
    struct Shape {
        int w, h;
    };
    for (Shape s : {Shape{1024, 768}, Shape{1280, 720}, Shape{2520, 1080}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        HeadlessGame g(HeadlessGame::Setup{.screenWidth = s.w, .screenHeight = s.h});
        openMenu(g, 6);
        Camera* cam = g->mainCamera();
        Vec2 half = cam->halfExtents(g->screenSize());
        float pxPerUnit = s.h / (2 * half.y);
        float needPx = kTouchShare * std::min(s.w, s.h);
        std::vector<GameObject*> items = rowItems(g);
        ASSERT_EQ(items.size(), 9u) << "four houses of six, five scenes";
        struct Box {
            std::string name;
            float x0, x1, y0, y1;
        };
        std::vector<Box> drawn;
        auto spriteBox = [](GameObject* o) {
            auto* ts = o->getComponent<ToolkitSprite>();
            Vec3 p = o->transform().position(), sc = o->transform().lossyScale();
            Vec2 size = ts && ts->def() ? ts->def()->size : Vec2{0, 0};
            float w = size.x * std::fabs(sc.x) / 2, h = size.y * std::fabs(sc.y) / 2;
            return Box{o->name(), p.x - w, p.x + w, p.y - h, p.y + h};
        };
        for (const char* other : {"Play", "rate", "privacybtn"}) drawn.push_back(spriteBox(g.find(other)));
        for (GameObject* o : items) {
            auto* box = o->getComponent<BoxCollider>();
            ASSERT_NE(box, nullptr) << o->name();
            Vec3 c = o->transform().position(), sc = o->transform().lossyScale();
            float w = std::fabs(box->size.x * sc.x), h = std::fabs(box->size.y * sc.y);
            EXPECT_GE(std::min(w, h) * pxPerUnit, needPx * 0.999f) << o->name();
            Box b = spriteBox(o);
            EXPECT_TRUE(b.x0 > -half.x && b.x1 < half.x && b.y0 > -half.y && b.y1 < half.y)
                << o->name() << " drawn outside the view";
            GameObject* got = pickAt(g, c);
            EXPECT_EQ(got, o) << "a press on the centre of " << o->name() << " reaches "
                              << (got ? got->name() : "nothing");
            for (const Box& d : drawn)
                EXPECT_FALSE(b.x0 < d.x1 && d.x0 < b.x1 && b.y0 < d.y1 && d.y0 < b.y1)
                    << o->name() << " is drawn over " << d.name;
            drawn.push_back(b);
        }
    }
}

// The consent and privacy panels lie in front of the rows, in drawing and
// for presses; the open exit dialog takes every press outside its card.
TEST(KeepsakeRows, ThePanelsAndTheExitDialogStayInFront) {
    HeadlessGame g;
    keepHouses(g, 2);
    ASSERT_TRUE(g.load("Scene1"));
    g.run(6);
    ASSERT_TRUE(active(g, "ConsentPanel"));
    int lowestPanel = 1000;
    for (const char* panel : {"PrivacyPanel", "ConsentPanel", "PolicyPanel"})
        lowestPanel =
            std::min(lowestPanel, g.engine().findAny(panel)->getComponent<ToolkitSprite>()->sortingOrder);
    for (GameObject* o : g->objects())
        if (inside(o, "HouseRows"))
            if (auto* ts = o->getComponent<ToolkitSprite>())
                EXPECT_LT(ts->sortingOrder, lowestPanel) << o->name();
    for (GameObject* o : rowItems(g))
        EXPECT_TRUE(inside(pickAt(g, o->transform().position()), "ConsentPanel"));
    g.press("acceptbtn");
    g.run(0.3f);
    for (GameObject* o : rowItems(g))
        EXPECT_TRUE(inside(pickAt(g, o->transform().position()), "PrivacyPanel"));
    g.press("okbtn");
    g.run(0.5f);
    g.backKey();
    g.run(0.5f);
    for (GameObject* o : rowItems(g)) {
        GameObject* got = pickAt(g, o->transform().position());
        EXPECT_TRUE(got && (got->name() == "ExitDim" || inside(got, "ExitDialog"))) << o->name();
    }
    g.press("Go-Scene3");
    g.run(0.5f);
    EXPECT_EQ(g.scene(), "Scene1");
}

// A tap on a house shows it large, drawn from its record, with the voice
// where the game has it; a tap anywhere closes it, and so do a few seconds.
TEST(KeepsakeRows, ATapOnAHouseShowsItLargeUntilATapOrAFewSeconds) {
    HeadlessGame g;
    openMenu(g, 3);
    std::vector<House> kept = keptHouses(g.engine());
    auto bigFront = [&] {
        GameObject* big = g.find("KeepsakeBig");
        Transform& t = big->transform();
        for (int i = 0; i < t.childCount(); ++i)
            if (t.child(i)->gameObject().name() == "house front")
                return colourText(t.child(i)->gameObject().getComponent<ToolkitSprite>()->color);
        return std::string();
    };
    g.press("Keepsake1");
    g.run(0.2f);  // a button answers as it settles back
    ASSERT_TRUE(active(g, "KeepsakeView"));
    EXPECT_EQ(bigFront(), colourText(kept[0].front));
    bool voiced = g.engine().clips().find("youbuiltthis") != nullptr;
    auto sounds = g.sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "KeepsakeView"), voiced ? 1 : 0);
    g.tap(6, -4);  // anywhere
    g.run(0.2f);
    EXPECT_FALSE(active(g, "KeepsakeView"));
    EXPECT_EQ(g.scene(), "Scene1") << "the tap that closes reaches nothing behind";
    g.press("Keepsake3");
    g.run(0.2f);
    EXPECT_EQ(bigFront(), colourText(kept[2].front));
    g.run(3.5f);
    EXPECT_TRUE(active(g, "KeepsakeView"));
    g.run(1);
    EXPECT_FALSE(active(g, "KeepsakeView"));
}

TEST(KeepsakeRows, EachScenePictureStartsItsSceneAndPlayStillStartsTheRunner) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (Case c : {Case{"Go-Scene2", "Scene2"}, Case{"Go-Scene3", "Scene3"}, Case{"Go-Scene5", "Scene5"},
                   Case{"Go-Scene4", "Scene4"}, Case{"Go-Scene6", "Scene6"}, Case{"Play", "Minigame"}}) {
        SCOPED_TRACE(c.button);
        HeadlessGame g;
        openMenu(g, 1);
        g.press(c.button);
        EXPECT_TRUE(g.runUntilScene(c.scene, 3));
    }
}

// From the painting scene the chain goes on as it does after the runner.
TEST(KeepsakeRows, GoScene4LeadsOnToScene6AndScene7) {
    HeadlessGame g;
    openMenu(g, 1);
    g.press("Go-Scene4");
    ASSERT_TRUE(g.runUntilScene("Scene4", 3));
    CollisionScript::ArrowCheck = 1;
    std::vector<std::string> scenes;
    Autoplay::Settings s;
    Autoplay a(g.engine(), s);
    a.onScene = [&](const std::string& scene, double) { scenes.push_back(scene); };
    std::vector<InputEvent> events;
    Autoplay::Status st = Autoplay::Status::playing;
    for (int f = 0; f < 60 * 600 && st == Autoplay::Status::playing; ++f) {
        events.clear();
        st = a.step(events);
        g.engine().frame(1 / 60.f, events);
    }
    EXPECT_EQ(st, Autoplay::Status::finished) << a.failure();
    EXPECT_EQ(scenes, (std::vector<std::string>{"Scene4", "Scene6", "Scene7"}));
    EXPECT_EQ(keptHouses(g.engine()).size(), 2u);
}

}  // namespace
}  // namespace hh::test
