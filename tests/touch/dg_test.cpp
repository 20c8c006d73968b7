/*
 * Tests how items are picked up, dragged, dropped and put back, on small scenes built in code.
 * Each test loads a scene under a build index, which decides the drop rules in force, then either
 * plays finger events or sets a position and calls testDropRules() directly. Results are read from
 * alpha, sorting order, transforms and the list of recorded calls. The step counters in s3, s4 and
 * s6 and the GameManager flags live outside the loaded scene, so tests that lean on them set them
 * themselves.
 */
#include "touch/dg.h"

#include <gtest/gtest.h>

#include "flow/game_manager.h"
#include "platform/tween/tween.h"
#include "scenes/s3.h"
#include "scenes/s4.h"
#include "scenes/s6.h"
#include "touch/drop_rules.h"
#include "touch/press_button.h"
#include "touch_scene.h"

namespace hh::touchtest {
namespace {

// Stands in for the attention effect the trowel carries.
class jellyeffect : public Script {
    // Left without behaviour: the trowel test only needs it to be present before the trowel is
    // seated and gone afterwards.
    HH_COMPONENT(jellyeffect)
};
HH_MESSAGES(jellyeffect)
HH_FIELDS(jellyeffect)

using Dg = TouchScene;

// The item is opaque with sorting order 10, and its ghost is invisible two units to the right.
// Several tests count on these numbers.
void brickScene(Engine& en) {
    TouchScene::sprite(en, "b1", {0, 0, 0}, 1, 10)->addComponent<dg>();
    TouchScene::sprite(en, "brick1", {2, 0, 0}, 0);
}

TEST_F(Dg, ReleaseEvenOnTheTargetPutsTheItemBack) {
    load(2, brickScene);
    GameObject* b1 = e.find("b1");
    ASSERT_NE(b1->getComponent<BoxCollider>(), nullptr);  // brought by dg

    finger(PointerPhase::began, {0, 0, 0});
    EXPECT_TRUE(traced("sound btndownsound"));
    // Holding the item raises it to order 50 and shows the ghost at half strength; the release has
    // to undo both.
    EXPECT_EQ(b1->getComponent<ToolkitSprite>()->sortingOrder, 50);
    EXPECT_FLOAT_EQ(alpha("brick1"), 0.5f);

    // Lifting right on the ghost is no drag frame, so no rule is tested.
    finger(PointerPhase::ended, {2, 0, 0});
    EXPECT_EQ(b1->transform().localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(b1->getComponent<ToolkitSprite>()->sortingOrder, 10);
    EXPECT_FLOAT_EQ(alpha("brick1"), 0);
    EXPECT_FLOAT_EQ(alpha("b1"), 1);
    EXPECT_TRUE(calls().empty());
    EXPECT_NE(b1->getComponent<dg>(), nullptr);
}

// A draggable item beside a button, their touch areas overlapping: a touch
// nearer the item's centre picks the item up and presses nothing, one nearer
// the button's presses it and leaves the item alone.
TEST_F(Dg, AnItemAndAButtonWhoseAreasOverlapShareTouchesByTheNearerCentre) {
    // With areas two wide, the item covers x from -1 to 1 and the button from 0.5 to 2.5, so a
    // touch between 0.5 and 1 lies in both.
    auto build = [](Engine& en) {
        GameObject* item = TouchScene::sprite(en, "b1", {0, 0, 0}, 1, 10);
        item->addComponent<BoxCollider>()->size = {2, 2, 0.2f};
        item->addComponent<dg>();
        // The ghost is far from both touches, so the drag cannot end in a drop and add a call of
        // its own.
        TouchScene::sprite(en, "brick1", {4, 3, 0}, 0);
        GameObject* button = TouchScene::sprite(en, "next", {1.5f, 0, 0});
        button->addComponent<BoxCollider>()->size = {2, 2, 0.2f};
        auto* pb = button->addComponent<PressButton>();
        pb->targetObject = en.find("Scene3");
        pb->TouchUp = "spoonmovein";
        pb->targetScale = 1;
    };
    struct Case {
        float x;
        bool item;
    };
    // The centres are at 0 and 1.5, which puts the dividing line at 0.75. A touch at 0.9 is 0.6
    // from the button and 0.9 from the item, so the button wins; at 0.6 the distances are swapped.
    for (const Case& k : {Case{0.9f, false}, Case{0.6f, true}}) {
        load(2, build);
        finger(PointerPhase::began, {k.x, 0.2f, 0});
        finger(PointerPhase::moved, {k.x, 0.5f, 0});
        EXPECT_EQ(e.find("b1")->transform().position().z, k.item ? -1.f : 0.f) << k.x;  // held and dragged
        finger(PointerPhase::ended, {k.x, 0.5f, 0});
        hold(30);
        EXPECT_EQ(calls(), k.item ? std::vector<std::string>{} : std::vector<std::string>{"spoonmovein"}) << k.x;
    }
}

TEST_F(Dg, DraggedOffItsTargetAndReleasedTheItemGoesBackToWhereItWasPickedUp) {
    load(2, [](Engine& en) {
        // Starts away from the origin, so that going back to the pick-up place cannot be mistaken
        // for a reset to zero.
        TouchScene::sprite(en, "b1", {-1, -0.5f, 0}, 1, 10)->addComponent<dg>();
        TouchScene::sprite(en, "brick1", {2, 0, 0}, 0);
    });
    GameObject* b1 = e.find("b1");
    finger(PointerPhase::began, {-1, -0.5f, 0});
    finger(PointerPhase::moved, {-3, 1, 0});
    finger(PointerPhase::moved, {0.5f, 2, 0});  // far from the ghost at x 2
    EXPECT_NEAR(b1->transform().position().x, 0.5f, 1e-4);
    EXPECT_EQ(b1->transform().position().z, -1);
    finger(PointerPhase::ended, {0.5f, 2, 0});
    EXPECT_EQ(b1->transform().localPosition(), (Vec3{-1, -0.5f, 0}));
    EXPECT_EQ(b1->getComponent<ToolkitSprite>()->sortingOrder, 10);
    EXPECT_FLOAT_EQ(alpha("brick1"), 0);
    EXPECT_TRUE(calls().empty());
    EXPECT_NE(b1->getComponent<dg>(), nullptr);  // still to be placed
}

TEST_F(Dg, DragKeepsTheGrabOffsetAtDepthMinusOneAndDropsOnTheGhost) {
    load(2, brickScene);
    GameObject* b1 = e.find("b1");
    int moves = 0;
    // Counts every move notification, including the one for a drag frame in which the finger
    // rests.
    b1->getComponent<dg>()->subscribeActionMove([&] { ++moves; });

    // The finger lands 0.2 right of and 0.1 above the item's centre, and that offset holds for the
    // whole drag: a finger at x 2.1 means an item at x 1.9.
    finger(PointerPhase::began, {0.2f, 0.1f, 0});
    hold(1);  // a drag frame without movement still lowers the item to -1
    Vec3 p = b1->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_EQ(p.z, -1);

    finger(PointerPhase::moved, {1.2f, 0.1f, 0});  // item at x 1: not yet near
    EXPECT_TRUE(calls().empty());
    finger(PointerPhase::moved, {2.1f, 0.1f, 0});  // item at x 1.9: near "brick1"
    EXPECT_EQ(calls(), std::vector<std::string>{"spoonmovein"});
    // A drop swaps the two sprites: the item turns invisible where it is, and the ghost at the
    // target becomes opaque. The item is not moved onto the ghost, which is why its x is still 1.9
    // below.
    EXPECT_FLOAT_EQ(alpha("b1"), 0);
    EXPECT_FLOAT_EQ(alpha("brick1"), 1);
    EXPECT_EQ(moves, 3);  // the move notification still follows the rule
    EXPECT_EQ(b1->getComponent<dg>(), nullptr);
    EXPECT_EQ(b1->getComponent<BoxCollider>(), nullptr);

    finger(PointerPhase::ended, {0, 0, 0});  // no release reaches a disarmed item
    EXPECT_NEAR(b1->transform().position().x, 1.9f, 1e-4);
    EXPECT_FLOAT_EQ(alpha("brick1"), 1);
}

// Checks each border from both sides. The ghost at x 2 accepts less than 0.5 away, so 2.5 is
// refused and 2.49 taken; the zone's left border refuses -1.9 and takes -1.89. The last case is
// well inside the zone but has the other paint counter, so nothing happens.
TEST_F(Dg, BordersAreExcluded) {
    struct Case {
        int buildIndex;
        const char* item;
        Vec3 at;
        int paintCounter;
        bool fires;
    };
    // Ghost "brick1" at (2, 0); the house zone's left border is x = -1.9.
    const Case cases[] = {
        {2, "b1", {2.5f, 0, -1}, 0, false},     {2, "b1", {2.49f, 0, -1}, 0, true},
        {2, "b1", {2, -0.5f, -1}, 0, false},    {3, "paint", {-1.9f, 0, -1}, 2, false},
        {3, "paint", {-1.89f, 0, -1}, 2, true}, {3, "paint", {0, 0, -1}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " at " << c.at.x << "," << c.at.y);
        s4::PaintCounter = c.paintCounter;
        load(c.buildIndex, [](Engine& en) {
            brickScene(en);
            GameObject* brush = en.createObject("paint");
            brush->addComponent<SpriteRenderer>();
            en.createObject("stroke", &brush->transform())->addComponent<SpriteRenderer>();
            brush->addComponent<dg>();
            TouchScene::sprite(en, "house", {0, 0, 0}, 0);
            TouchScene::sprite(en, "Arrow1", {0, 0, 0}, 0);
            TouchScene::sprite(en, "Arrow2", {0, 0, 0}, 0);
        });
        GameObject* item = e.find(c.item);
        // The position is set and the rules are called directly, so the exact border value is
        // tested without passing through finger and camera arithmetic.
        item->transform().setPosition(c.at);
        item->getComponent<dg>()->testDropRules();
        // A brick drop shows up as a call. One painting step makes no call, it only lifts the
        // house's alpha above 0.
        bool fired = c.buildIndex == 2 ? !calls().empty() : alpha("house") > 0;
        EXPECT_EQ(fired, c.fires);
    }
}

// The brush is a parent sprite with a child one order higher, 20 and 21, so tests can check that
// both are raised together. The house stands at (5, 5) although painting happens around the
// origin: the zone does not follow the house sprite.
void brushScene(Engine& en) {
    GameObject* brush = en.createObject("paint");
    brush->addComponent<SpriteRenderer>()->sortingOrder = 20;
    en.createObject("stroke", &brush->transform())->addComponent<SpriteRenderer>()->sortingOrder = 21;
    brush->addComponent<dg>();
    TouchScene::sprite(en, "house", {5, 5, 0}, 0);
    TouchScene::sprite(en, "Arrow1", {0, 0, 0}, 0);
    TouchScene::sprite(en, "Arrow2", {0, 0, 0}, 0);
}

TEST_F(Dg, PaintingStepsFollowMovementAndTheHundredAndSecondFinishes) {
    s4::PaintCounter = 2;
    load(3, brushScene);
    GameObject* brush = e.find("paint");

    finger(PointerPhase::began, {0, 0, 0});
    EXPECT_FLOAT_EQ(alpha("Arrow2"), 1);
    EXPECT_EQ(brush->getComponent<SpriteRenderer>()->sortingOrder, 50);
    // Twenty frames of rest give a single step of 0.01; further steps need movement.
    hold(20);  // resting in the zone
    EXPECT_FLOAT_EQ(alpha("house"), 0.01f);

    // Starts at 1 for the step already made while resting. The frame limit ends the loop if the
    // house is never finished.
    int steps = 1, frames = 0;
    float last = alpha("house");
    while (calls().empty() && frames < 1000) {
        // Swings between x 0.1 and 0, so every frame brings movement while the brush stays inside
        // the zone.
        finger(PointerPhase::moved, {(++frames % 2) * 0.1f, 0, 0});
        if (alpha("house") != last) ++steps;
        last = alpha("house");
    }
    // The loop counts changes of alpha: 1 + 100 steps bring it to 1.01. The next step sends
    // "brushout" and leaves alpha alone, so the loop cannot see it and it is added here, giving
    // 102.
    ++steps;  // the step that finished the house instead of adding
    EXPECT_EQ(steps, 102);
    EXPECT_GT(alpha("house"), 1.f);
    EXPECT_EQ(calls(), std::vector<std::string>{"brushout"});
    EXPECT_FLOAT_EQ(alpha("Arrow2"), 0);
    EXPECT_EQ(brush->getComponent<dg>(), nullptr);
    // One step per two frames of continuous movement.
    EXPECT_NEAR(frames, 2 * 100, 2);
}

// Unlike the brick, whose order goes back to 10 on release, the brush stays at 50 and its child at
// 51. Only the arrow is hidden again, and with the counter at 1 it is Arrow1, not Arrow2.
TEST_F(Dg, BrushReleaseKeepsItsRaisedOrders) {
    s4::PaintCounter = 1;
    load(3, brushScene);
    GameObject* brush = e.find("paint");
    finger(PointerPhase::began, {0, 0, 0});
    EXPECT_FLOAT_EQ(alpha("Arrow1"), 1);
    finger(PointerPhase::ended, {0, 0, 0});
    EXPECT_FLOAT_EQ(alpha("Arrow1"), 0);
    EXPECT_EQ(brush->getComponent<SpriteRenderer>()->sortingOrder, 50);
    EXPECT_EQ(brush->transform().child(0)->gameObject().getComponent<SpriteRenderer>()->sortingOrder, 51);
}

TEST_F(Dg, TrowelSeatsAtAccumulatedHeights) {
    s3::counter = 1;
    s3::slicesounter = 0;
    // Starting heights for the two rows of pours. The expected values grow by 0.23 from 0.53
    // (0.76, 0.99, 1.22) and by 0.15 from -0.25 (-0.1, 0.05, 0.2).
    s3::fixpos = 0.53f;
    s3::fixpos1 = -0.25f;
    load(2, [](Engine& en) {
        GameObject* t = TouchScene::sprite(en, "sandspoon", {0, 0, 0});
        t->addComponent<jellyeffect>();
        for (const char* a : {"Arrow1", "Arrow2", "Arrow3"}) TouchScene::sprite(en, a, {0, 0, 0});
    });
    GameObject* trowel = e.find("sandspoon");
    // Seating the trowel disarms it, so it is armed anew before each drop, with one frame for the
    // new component to get going before the rules are called.
    auto arm = [&] {
        trowel->addComponent<dg>();
        e.frame(kFrame);
    };

    arm();
    trowel->transform().setPosition({0, -2, -1});  // in the tub
    trowel->getComponent<dg>()->testDropRules();
    EXPECT_EQ(trowel->transform().localPosition(), (Vec3{-0.1729472f, -1.564636f, 0}));
    EXPECT_EQ(trowel->transform().localScale(), (Vec3{1, 1, 0}));
    EXPECT_FLOAT_EQ(alpha("Arrow3"), 0);
    EXPECT_EQ(calls(), std::vector<std::string>{"moveitem"});
    // The removal is looked at only after a frame has passed.
    e.frame(kFrame);
    EXPECT_EQ(trowel->getComponent("jellyeffect"), nullptr);

    s3::counter = 2;
    const float heights[] = {0.76f, 0.99f, 1.22f, -0.1f, 0.05f, 0.2f};
    for (int pour = 0; pour < 6; ++pour) {
        s3::slicesounter = pour;
        arm();
        // The first three pours are dropped at y 0 and the last three at y -1, matching the two
        // rows of heights.
        trowel->transform().setPosition({0, pour < 3 ? 0.f : -1.f, -1});
        calls().clear();
        trowel->getComponent<dg>()->testDropRules();
        EXPECT_NEAR(trowel->transform().localPosition().y, heights[pour], 1e-5) << "pour " << pour + 1;
        EXPECT_EQ(trowel->transform().localPosition().x, 1.227976f);
        EXPECT_EQ(calls(), std::vector<std::string>{"moveitem2"});
        e.frame(kFrame);
    }
}

TEST_F(Dg, FinaleTraysShrinkWhileHeldAndThePlacedItemIsCounted) {
    s6::PaintCounter = 2;
    load(5, [](Engine& en) {
        for (int n : {3, 9}) {
            GameObject* tray = en.createObject("tray" + std::to_string(n));
            tray->transform().setPosition({n == 3 ? -3.f : 3.f, 0, 0});
            GameObject* item = TouchScene::sprite(en, "item" + std::to_string(n), {0, 0, 0}, 1, 12);
            // The item keeps its local position of zero under the tray, so it sits on the tray and
            // is touched at the tray's x.
            item->transform().setParent(&tray->transform(), false);
            item->addComponent<dg>();
            TouchScene::sprite(en, "hint" + std::to_string(n), {0, 3, 0}, 0);
        }
    });
    GameObject* tray = e.find("tray3");
    GameObject* item3 = e.find("item3");
    // A slow linear slide from x -3 to 0 over ten seconds keeps the tray moving throughout the
    // test, so a standstill can only come from a pause.
    TweenRequest slide;
    slide.x = 0.f;
    slide.time = 10;
    slide.easetype = Ease::linear;
    tween::move(tray, slide);
    hold(2);

    finger(PointerPhase::began, {-3, 0, 0});
    // Item 3 is halved while held, but item 9, checked further down, keeps its full size. Both get
    // a z scale of 0 until the release.
    EXPECT_EQ(item3->transform().localScale(), (Vec3{0.5f, 0.5f, 0}));
    EXPECT_EQ(item3->getComponent<ToolkitSprite>()->sortingOrder, 35);
    EXPECT_FLOAT_EQ(alpha("hint3"), 0.5f);
    float trayX = tray->transform().position().x;
    hold(10);
    EXPECT_EQ(tray->transform().position().x, trayX);  // the tray waits while its item is held
    finger(PointerPhase::ended, {-3, 0, 0});
    EXPECT_EQ(item3->transform().localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(item3->getComponent<ToolkitSprite>()->sortingOrder, 12);
    hold(2);
    EXPECT_GT(tray->transform().position().x, trayX);

    finger(PointerPhase::began, {3, 0, 0});
    EXPECT_EQ(e.find("item9")->transform().localScale(), (Vec3{1, 1, 0}));
    finger(PointerPhase::ended, {3, 0, 0});

    // The tray has gone on sliding since the first touch, so the item's place is read again before
    // it is picked up.
    Vec3 at = item3->transform().position();
    finger(PointerPhase::began, at);
    // The hint is at (0, 3), so the item ends 0.1 off on both axes, near enough to be placed.
    finger(PointerPhase::moved, {0.1f, 3.1f, 0});
    EXPECT_TRUE(e.log().contains("Chummi Number 3"));
    EXPECT_EQ(calls(), std::vector<std::string>{"butonsout"});
    EXPECT_FLOAT_EQ(alpha("hint3"), 1);
    EXPECT_FLOAT_EQ(alpha("item3"), 0);
    trayX = tray->transform().position().x;
    hold(5);
    EXPECT_EQ(tray->transform().position().x, trayX);  // no release came, so the tray stays paused
}

TEST_F(Dg, CraneItemsAndTheRopeSnapOntoTheirGhosts) {
    load(4, [](Engine& en) {
        TouchScene::sprite(en, "item4", {0, 0, 0})->addComponent<dg>();
        TouchScene::sprite(en, "itemhint4", {1, 1, 0}, 0);
        TouchScene::sprite(en, "roopp", {-4, 0, 0})->addComponent<dg>();
        TouchScene::sprite(en, "roophint", {-4, 2, 0}, 0);
        en.createObject("fixpar1")->addComponent<ParticleSystem>();
    });
    finger(PointerPhase::began, {0, 0, 0});
    EXPECT_FLOAT_EQ(alpha("itemhint4"), 0.5f);
    // Leaves the item 0.2 off its ghost at (1, 1) on each axis.
    finger(PointerPhase::moved, {0.8f, 1.2f, 0});
    EXPECT_EQ(calls(), std::vector<std::string>{"btntrue"});
    EXPECT_FLOAT_EQ(alpha("item4"), 0);
    EXPECT_FLOAT_EQ(alpha("itemhint4"), 1);
    EXPECT_TRUE(e.find("fixpar1")->getComponent<ParticleSystem>()->isPlaying());
    finger(PointerPhase::ended, {0.8f, 1.2f, 0});

    calls().clear();
    finger(PointerPhase::began, {-4, 0, 0});
    // The rope's ghost is shown at 0.7 while the rope is held, where the other ghosts use 0.5.
    EXPECT_FLOAT_EQ(alpha("roophint"), 0.7f);
    // Stops 0.3 below the ghost at y 2, which already counts as a drop.
    finger(PointerPhase::moved, {-4, 1.7f, 0});
    EXPECT_EQ(calls(), std::vector<std::string>{"itemsmovein"});
    EXPECT_FLOAT_EQ(alpha("roophint"), 1);
    hold(30);  // the punch swings the ghost's scale and ends on it
    EXPECT_NE(e.find("roophint")->transform().localScale(), (Vec3{1, 1, 1}));
    hold(60);
    EXPECT_EQ(e.find("roophint")->transform().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(Dg, AFinishedWallNoLongerReactsAndAPotSeatsTheBrush) {
    s6::PaintCounter = 2;
    // The flags belong to a shared instance and may still be set from an earlier test; the check
    // on a1 below needs it to start false.
    GameManager::Instance()->a1 = false;
    GameManager::Instance()->a2 = false;
    load(5, [](Engine& en) {
        brushScene(en);
        TouchScene::sprite(en, "wall1", {0, 0, 0}, 1.01f);  // one step from done
        TouchScene::sprite(en, "wall2", {0, 0, 0}, 0.5f);
        for (const char* m : {"dr1", "dr2", "dr3"}) TouchScene::sprite(en, m, {0, 0, 0});
        TouchScene::sprite(en, "Bucket2", {-1, -2.28f, 0});  // the pots on the paint box, as it has come in
        TouchScene::sprite(en, "Bucket3", {0.05f, -2.28f, 0});
    });
    GameObject* brush = e.find("paint");
    brush->transform().setPosition({-3, 0, -1});  // in wall 1's zone
    brush->getComponent<dg>()->testDropRules();
    EXPECT_TRUE(GameManager::Instance()->a1);
    EXPECT_EQ(calls(), std::vector<std::string>{"paintmove"});
    EXPECT_EQ(e.find("dr2")->transform().localPosition(), (Vec3{100, 100, 0}));
    // Lets the finished drop's disarming go through before the brush is armed again.
    e.frame(kFrame);

    brush->addComponent<dg>();
    e.frame(kFrame);
    brush->getComponent<dg>()->testDropRules();
    // The brush is still in wall 1's zone and the list was not cleared, so a count of one means
    // the finished wall sent no second call.
    EXPECT_EQ(calls().size(), 1u);  // wall 1 is done
    brush->transform().setPosition({4, 0, -1});
    brush->getComponent<dg>()->testDropRules();
    // One call of the rules in wall 2's zone is one step: 0.5 becomes 0.51.
    EXPECT_FLOAT_EQ(alpha("wall2"), 0.51f);

    // With the counter at 1 the brush is looking for a pot; at 2, as above, it was painting walls.
    s6::PaintCounter = 1;
    calls().clear();
    brush->transform().setPosition({-1, -2.45f, -1});  // under the rim: not in the pot yet
    brush->getComponent<dg>()->testDropRules();
    EXPECT_TRUE(calls().empty());
    // The pots are at x -1 and 0.05, so -0.5 is 0.5 from Bucket2 and 0.55 from Bucket3, and
    // Bucket2 takes the brush.
    brush->transform().setPosition({-0.5f, -2, -1});  // between two pots, nearer the second
    brush->getComponent<dg>()->testDropRules();
    EXPECT_EQ(calls(), std::vector<std::string>{"moveitem"});
    // The seat's x is counted from the chosen pot: -1 plus a fixed 0.114287. A brush seated in
    // Bucket3 would fail here.
    EXPECT_EQ(brush->transform().localPosition(), (Vec3{-1 + 0.114287f, -1.166152f, -1}));
    EXPECT_EQ(brush->transform().child(0)->gameObject().getComponent<SpriteRenderer>()->color, white(1));
    EXPECT_FLOAT_EQ(alpha("dr1"), 0);
}

}  // namespace
}  // namespace hh::touchtest
