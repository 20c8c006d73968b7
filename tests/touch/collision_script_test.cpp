/*
 * Small scenes are built in code, a body carrying CollisionScript is put onto a tagged box, and
 * the frames that follow let the contact happen. What the script did is read from the components
 * left, the sprites' alpha, the recorded calls and the log. CollisionScript::ArrowCheck and
 * s2::counter live outside the scene, so a test that depends on one sets it before load.
 */
#include "touch/collision_script.h"

#include <gtest/gtest.h>

#include "scenes/s2.h"
#include "touch/dg.h"
#include "touch/press_button.h"
#include "touch_scene.h"

namespace hh::touchtest {
namespace {

using Contact = TouchScene;

// The boxes are 1 wide and 1 high, so two of them overlap while their centres are less than 1
// apart on both axes. At least one of a touching pair gets a Rigidbody in the scenes below.
GameObject* box(Engine& en, const std::string& name, Vec3 at, const std::string& tag, bool trigger) {
    GameObject* o = TouchScene::sprite(en, name, at);
    o->setTag(tag);
    auto* b = o->addComponent<BoxCollider>();
    b->size = {1, 1, 2};
    b->isTrigger = trigger;
    return o;
}

// The crane scene: the hammer, two nail spots, a roof part that is no spot,
// a fence tagged otherwise; every spot has its own indicator as first child.
void craneScene(Engine& en) {
    // The hammer is the moving body. It starts 10 units from the nearest part, so nothing touches
    // until a test moves it.
    GameObject* hammer = box(en, "hammer", {0, 0, 0}, "Untagged", false);
    hammer->addComponent<Rigidbody>();
    hammer->addComponent<dg>();
    hammer->addComponent<CollisionScript>();
    const std::pair<const char*, Vec3> parts[] = {
        {"hrcol1", {10, 0, 0}}, {"hrcol2", {20, 0, 0}}, {"roof", {30, 0, 0}}};
    for (const auto& [name, at] : parts) {
        // Only the roof starts as a trigger. The two nail spots start solid, so a test can see
        // which one the script has turned into a trigger.
        GameObject* spot = box(en, name, at, "house", std::string(name) == "roof");
        // Parented without keeping the world position, the nail stays at local zero and so sits on
        // its spot.
        TouchScene::sprite(en, std::string(name) + "nail", {0, 0, 0})
            ->transform()
            .setParent(&spot->transform(), false);
    }
    box(en, "fence", {40, 0, 0}, "Untagged", true);
    for (int n = 1; n <= 4; ++n) TouchScene::sprite(en, "dr" + std::to_string(n), {0, 0, 0});
}

TEST_F(Contact, HammerStrikes) {
    struct Case {
        const char* other;
        int arrowBefore;
        bool snaps;
        int arrowAfter;
        bool endLogged;
    };
    const Case cases[] = {
        {"hrcol1", 1, true, 2, false},  // the armed spot
        {"roof", 1, false, 2, false},   // tagged "house" but no spot: everything but the snap
        {"roof", 5, false, 5, true},    // a fifth strike
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other << " with ArrowCheck " << c.arrowBefore);
        // Set before the scene is loaded, because the spot to arm is chosen from it while the
        // scene starts.
        CollisionScript::ArrowCheck = c.arrowBefore;
        e.log().clear();
        load(4, craneScene);
        GameObject* hammer = e.find("hammer");
        GameObject* other = e.find(c.other);
        // With ArrowCheck 1 the first spot must be open by now; with 5 it must still be solid, as
        // it was built.
        EXPECT_EQ(e.find("hrcol1")->getComponent<BoxCollider>()->isTrigger, c.arrowBefore == 1);

        // The offset of 0.3 and 0.2 is well inside the overlap but off the centre, so a hammer
        // that was not snapped can be told from one that was.
        Vec3 where = other->transform().position() + Vec3{0.3f, 0.2f, 0};
        hammer->transform().setPosition(where);
        e.frame(kFrame);

        // The snap goes to a fixed local position, not to the place of the spot that was struck.
        Vec3 expected = c.snaps ? Vec3{2.636668f, 0.4071931f, 0} : where;
        EXPECT_EQ(hammer->transform().localPosition(), expected);
        EXPECT_EQ(hammer->getComponent<dg>(), nullptr);
        // The hammer keeps its collider, switched off, while the part struck loses its own for
        // good and cannot be struck again.
        EXPECT_FALSE(hammer->getComponent<BoxCollider>()->enabled());
        EXPECT_EQ(other->getComponent<BoxCollider>(), nullptr);
        EXPECT_EQ(e.find(std::string(c.other) + "nail")->transform().localPosition(), (Vec3{100, 100, 0}));
        EXPECT_EQ(calls(), std::vector<std::string>{"backscene"});
        // The markers are created opaque, so zero shows that the strike hid all four.
        for (int n = 1; n <= 4; ++n) EXPECT_FLOAT_EQ(alpha("dr" + std::to_string(n)), 0);
        EXPECT_EQ(CollisionScript::ArrowCheck, c.arrowAfter);
        // A count that has moved on to 2 also opens the second spot. After the fifth strike the
        // count stays 5 and that spot stays solid.
        EXPECT_EQ(e.find("hrcol2")->getComponent<BoxCollider>()->isTrigger, c.arrowAfter == 2);
        EXPECT_EQ(e.log().contains("end of arrows indication"), c.endLogged);
    }
}

TEST_F(Contact, OtherTagsAndOtherPartsDoNothing) {
    CollisionScript::ArrowCheck = 1;
    load(4, [](Engine& en) {
        craneScene(en);
        // A part that is neither the hammer nor the gripper, touching a spot.
        GameObject* crate = box(en, "crate", {30.2f, 0, 0}, "Untagged", false);
        // The crate overlaps the roof from the start, 0.2 from its centre, and carries the script.
        // So it is the crate's name, not a missing contact, that keeps the roof's collider in
        // place.
        crate->addComponent<Rigidbody>();
        crate->addComponent<CollisionScript>();
    });
    GameObject* hammer = e.find("hammer");
    hammer->transform().setPosition({40.2f, 0, 0});  // onto the fence
    hold(2);
    EXPECT_TRUE(calls().empty());
    EXPECT_NE(hammer->getComponent<dg>(), nullptr);
    EXPECT_NE(e.find("roof")->getComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(CollisionScript::ArrowCheck, 1);
}

TEST_F(Contact, HammerPressShowsTheArmedMarkerOnly) {
    for (int arrow : {2, 5}) {
        CollisionScript::ArrowCheck = arrow;
        load(4, craneScene);
        // The markers are hidden first, since they are created opaque and a press that lit one
        // would not show.
        for (int n = 1; n <= 4; ++n)
            e.find("dr" + std::to_string(n))->getComponent<ToolkitSprite>()->color = white(0);
        // The press lands on the hammer at the origin. With ArrowCheck 2 only "dr2" lights up;
        // with 5 there is no such marker, so all four stay dark.
        finger(PointerPhase::began, {0, 0, 0});
        for (int n = 1; n <= 4; ++n)
            EXPECT_FLOAT_EQ(alpha("dr" + std::to_string(n)), n == arrow ? 1.f : 0.f) << "dr" << n;
        finger(PointerPhase::ended, {0, 0, 0});
        for (int n = 1; n <= 4; ++n) EXPECT_FLOAT_EQ(alpha("dr" + std::to_string(n)), 0) << "dr" << n;
    }
}

TEST_F(Contact, GripperTakesItsLoad) {
    // The count of 3 goes with the load "wood3" built below and with "dr3", the one marker
    // expected to be hidden.
    s2::counter = 3;
    load(1, [](Engine& en) {
        GameObject* jaw = box(en, "minipart1", {0, 0, 0}, "Untagged", false);
        jaw->addComponent<Rigidbody>();
        jaw->addComponent<CollisionScript>();
        box(en, "wood3", {5, 0, 0}, "woods", true);
        for (int n = 1; n <= 7; ++n) TouchScene::sprite(en, "dr" + std::to_string(n), {0, 0, 0});
        for (int n = 1; n <= 14; ++n)
            en.createObject("random" + std::to_string(n))->addComponent<AudioSource>();
        for (const char* o : {"t1", "t2", "lift"}) en.createObject(o);
        // A looping sound does not run out by itself, so finding it silent later means that the
        // contact stopped it.
        auto* truck = en.createObject("trucksound")->addComponent<AudioSource>();
        truck->loop = true;
        GameObject* arrow = TouchScene::sprite(en, "arr1", {-5, 0, 0});
        arrow->addComponent<PressButton>();
        // The tilt of 20 degrees is there to be undone: the contact must bring the arrow back to
        // zero.
        arrow->transform().setLocalEulerAngles({0, 0, 20});
    });
    e.find("trucksound")->getComponent<AudioSource>()->play();
    GameObject* jaw = e.find("minipart1");
    // The jaw stops 0.4 short of the load's centre at x 5, which is within the 1 unit at which the
    // boxes overlap.
    jaw->transform().setPosition({4.6f, 0, 0});
    e.frame(kFrame);

    EXPECT_EQ(calls(), std::vector<std::string>{"backscene"});
    EXPECT_EQ(e.find("wood3")->getComponent<BoxCollider>(), nullptr);
    EXPECT_FALSE(jaw->getComponent<BoxCollider>()->enabled());
    for (int n = 1; n <= 7; ++n)
        EXPECT_FLOAT_EQ(alpha("dr" + std::to_string(n)), n == 3 ? 0.f : 1.f) << "dr" << n;
    GameObject* arrow = e.find("arr1");
    // The arrow button stays in the scene but is switched off and half faded, so it can no longer
    // be pressed.
    EXPECT_FALSE(arrow->getComponent<PressButton>()->enabled());
    EXPECT_FLOAT_EQ(alpha("arr1"), 0.5f);
    EXPECT_EQ(arrow->transform().localEulerAngles(), (Vec3{0, 0, 0}));
    EXPECT_FALSE(e.find("trucksound")->getComponent<AudioSource>()->isPlaying());
    int cues = 0;
    // Each trace line that starts with "sound random" adds 1. Which of the fourteen cues play is
    // left open; only their number is checked.
    for (const auto& t : trace) cues += t.rfind("sound random", 0) == 0;
    EXPECT_EQ(cues, 2);
}

}  // namespace
}  // namespace hh::touchtest

namespace hh::touchtest {
namespace {

TEST_F(Contact, AGripperWithoutItsArrowReportsItOnceAndStillHandsOver) {
    // Jaw and load share the origin, so they touch without being moved. The arrow, the markers and
    // the sounds are left out on purpose.
    load(1, [](Engine& en) {
        GameObject* jaw = box(en, "minipart1", {0, 0, 0}, "Untagged", false);
        jaw->addComponent<Rigidbody>();
        jaw->addComponent<CollisionScript>();
        box(en, "wood1", {0, 0, 0}, "woods", true);
    });
    e.frame(kFrame);
    // The exact count catches a report repeated on a later frame. The call checked next shows that
    // the missing arrow did not cut the handover short.
    EXPECT_EQ(e.log().count("CollisionScript: no active object \"arr1\""), 1u);
    EXPECT_EQ(calls(), std::vector<std::string>{"backscene"});
}

}  // namespace
}  // namespace hh::touchtest
