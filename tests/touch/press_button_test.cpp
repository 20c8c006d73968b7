/*
 * Plays finger touches into a small engine scene and checks how a PressButton answers: the
 * messages it sends, the sounds, sprite and scale it shows, and when it is free again. The fixture
 * wires the button to a Receiver, and two lists hold the evidence: the calls that reached the
 * Receiver and the clip names handed to the audio device. Time moves only when a frame runs, and a
 * touch runs one itself, so frame counts decide what a test sees. A button stays busy for a while
 * after a press, so tests that press again first run enough frames to let it finish.
 */
#include "touch/press_button.h"

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"

namespace hh {
namespace {

constexpr float kFrame = 1 / 60.f;

// Writes down each message as text, argument included, so that a test can compare order, count and
// number in one go. The names must match the strings that SetUp puts in TouchDown and TouchUp.
class Receiver : public Script {
    HH_COMPONENT(Receiver)
public:
    std::vector<std::string> calls;
    void machinedown(int n) { calls.push_back("machinedown " + std::to_string(n)); }
    void machineup() { calls.push_back("machineup"); }
};
HH_MESSAGES(Receiver, machinedown, machineup)
HH_FIELDS(Receiver)

class RecordingAudio : public AudioDevice {
public:
    // Points at the fixture's list, because the engine takes over the device itself and the tests
    // still need to read the names.
    std::vector<std::string>* played;
    explicit RecordingAudio(std::vector<std::string>* p) : played(p) {}
    void play(uint64_t, const AudioClip& c, bool, float) override { played->push_back(c.name); }
    // Stops leave no trace, so the last entry is the last clip started.
    void stop(uint64_t) override {}
};

// A camera, a button at the origin wired to a receiver, and a finger.
struct ButtonScene : ::testing::Test {
    Engine e;
    GameObject* button = nullptr;
    PressButton* pb = nullptr;
    Receiver* target = nullptr;
    std::vector<std::string> sounds;

    void SetUp() override {
        e.setAudioDevice(std::make_unique<RecordingAudio>(&sounds));
        for (const char* clip : {"down", "up", "pressed"}) e.clips().add({clip, "", 0.2f});
        GameObject* cam = e.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        cam->transform().setPosition({0, 0, -10});
        target = e.createObject("Scene5")->addComponent<Receiver>();
        button = e.createObject("arrow");
        pb = button->addComponent<PressButton>();
        pb->targetObject = &target->gameObject();
        pb->TouchDown = "machinedown";
        pb->TouchUp = "machineup";
        pb->buttonDownSound = "down";
        pb->buttonUpSound = "up";
        pb->buttonPressedSound = "pressed";
        // The tests read the collider and audio source right after SetUp, and it is the start step
        // that adds them.
        e.frame(kFrame);  // start step
    }
    Vec2 screenOf(Vec3 world) { return e.mainCamera()->worldToScreen(world, e.screenSize()); }
    // Sends one event for pointer 0 and runs one frame with it. Without a position the touch lands
    // on the origin, the button's centre.
    void touch(PointerPhase phase, Vec3 world = {}) {
        e.frame(kFrame, {InputEvent{InputEvent::Kind::pointer, 0, phase, screenOf(world)}});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(kFrame);
    }
    const std::vector<std::string>& calls() const { return target->calls; }
};

TEST_F(ButtonScene, StartAddsAThinColliderAndAQuietAudioSource) {
    auto* box = button->getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->size.z, 0.2f);
    auto* audio = button->getComponent<AudioSource>();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->isPlaying());
    EXPECT_EQ(pb->viewCamera.get(), e.find("Main Camera"));
}

TEST_F(ButtonScene, MessagesCarryTheObjectNumberOnlyWhenSet) {
    // machineup declares no parameter: a numbered message must still reach it.
    struct Case {
        int number;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{3, {"machinedown 3", "machineup"}}, Case{0, {"machinedown 0", "machineup"}}}) {
        target->calls.clear();
        pb->ObjectNumber = c.number;
        // At scale 1 there is no growing to wait for, so machinedown goes out in the touch's own
        // frame.
        pb->targetScale = 1;
        touch(PointerPhase::began);
        touch(PointerPhase::ended);
        // Half a second, longer than the 0.3 s pressed wait, so the next case starts with a free
        // button.
        frames(30);
        EXPECT_EQ(calls(), c.expected) << "ObjectNumber " << c.number;
        EXPECT_FALSE(pb->buttonDown);
    }
}

TEST_F(ButtonScene, FeedbackRunsOnRealTime) {
    struct Case {
        float targetScale;
        float timeScale;
        int framesToTouchDown;
    };
    // The third case runs game time three times as fast and still expects 3 frames, which fails if
    // the growing follows scaled time.
    for (const Case& c : {Case{1.1f, 1, 3}, Case{1.f, 1, 0}, Case{1.1f, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << "targetScale " << c.targetScale << " timeScale " << c.timeScale);
        target->calls.clear();
        sounds.clear();
        e.setTimeScale(c.timeScale);
        pb->targetScale = c.targetScale;
        touch(PointerPhase::began);
        for (int i = 0; i < c.framesToTouchDown; ++i) {
            // Checked before each frame, so a message that comes even one frame early fails here.
            EXPECT_TRUE(calls().empty()) << "frame " << i;
            e.frame(kFrame);
        }
        ASSERT_EQ(calls(), std::vector<std::string>{"machinedown 0"});
        EXPECT_NEAR(button->transform().localScale().x, c.targetScale, 1e-6);
        EXPECT_EQ(sounds, std::vector<std::string>{"down"});

        touch(PointerPhase::ended);
        // Scaling back takes as long as scaling up; then the pressed sound and TouchUp.
        frames(c.framesToTouchDown);
        EXPECT_EQ(calls().back(), "machineup");
        EXPECT_EQ(sounds.back(), "pressed");
        EXPECT_FLOAT_EQ(button->transform().localScale().x, 1.f);
        // The pressed wait is 0.3 s of real time whatever the time scale.
        frames(17);
        // 17 frames are 0.283 s, just inside the wait; the two after that make 0.317 s, just past
        // it.
        EXPECT_TRUE(pb->buttonDown);
        frames(2);
        EXPECT_FALSE(pb->buttonDown);
    }
}

TEST_F(ButtonScene, SlidingOffCancelsAndComingBackRearms) {
    touch(PointerPhase::began);
    frames(3);
    ASSERT_EQ(calls(), std::vector<std::string>{"machinedown 0"});
    touch(PointerPhase::moved, {3, 0, 0});  // off the button
    // Shrinking takes the same 3 frames as growing did.
    frames(3);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1.f);
    EXPECT_EQ(sounds.back(), "up");
    EXPECT_FALSE(pb->buttonDown);  // a scaling button frees itself when slid off
    touch(PointerPhase::ended, {3, 0, 0});
    frames(30);
    EXPECT_EQ(calls(), std::vector<std::string>{"machinedown 0"});  // no machineup

    target->calls.clear();
    touch(PointerPhase::began);
    frames(3);
    touch(PointerPhase::moved, {3, 0, 0});
    frames(3);
    // Inside the button but away from its centre, with the finger still down since the first
    // touch.
    touch(PointerPhase::moved, {0.2f, 0.1f, 0});  // back on
    frames(3);
    EXPECT_NEAR(button->transform().localScale().x, 1.1f, 1e-6);
    EXPECT_EQ(sounds.back(), "down");
    touch(PointerPhase::ended, {0.2f, 0.1f, 0});
    frames(3);
    // Coming back plays the down feedback again but does not send a second machinedown; the
    // release then counts as a normal one.
    EXPECT_EQ(calls(), (std::vector<std::string>{"machinedown 0", "machineup"}));
}

TEST_F(ButtonScene, SpritesFollowThePressAndEmptyNamesChangeNothing) {
    SpriteCollection ui;
    ui.name = "ui";
    // The order matters: ids are positions in this list, so up is 0, down is 1 and pressed is 2.
    for (const char* n : {"up", "down", "pressed"}) {
        SpriteDef d;
        d.name = n;
        ui.sprites.push_back(d);
    }
    e.sprites().add(ui);
    auto* sprite = button->addComponent<ToolkitSprite>();
    sprite->collection = "ui";
    sprite->sprite = "up";
    pb->buttonDownSprite = "down";
    pb->buttonPressedSprite = "pressed";
    pb->buttonUpSprite = "";
    pb->start();  // resolve the ids again now the sprite exists
    EXPECT_EQ(pb->buttonDownSpriteId, 1);
    EXPECT_EQ(pb->buttonUpSpriteId, -1);
    pb->targetScale = 1;
    touch(PointerPhase::began);
    EXPECT_EQ(sprite->spriteId(), 1);
    touch(PointerPhase::ended);
    EXPECT_EQ(sprite->spriteId(), 2);
    frames(30);
    EXPECT_EQ(sprite->spriteId(), 2);  // no up sprite named: the pressed one stays
}

TEST_F(ButtonScene, AColliderInFrontBlocksBeyondTheMargin) {
    pb->targetScale = 1;
    // The button's box spans z -0.1..0.1; the blocker's front face sits `gap` closer.
    for (float gap : {0.2f, 0.005f}) {
        target->calls.clear();
        GameObject* blocker = e.createObject("panel");
        auto* box = blocker->addComponent<BoxCollider>();
        box->size = {4, 4, 0.2f};
        // Its centre lies farther from the touch than the button's, so on one layer the button wins.
        blocker->transform().setPosition({1, 0, -gap});
        touch(PointerPhase::began);
        touch(PointerPhase::ended);
        frames(30);
        if (gap > 0.01f)
            EXPECT_TRUE(calls().empty()) << "gap " << gap;
        else
            EXPECT_EQ(calls(), (std::vector<std::string>{"machinedown 0", "machineup"})) << "gap " << gap;
        // The panel must be gone before the next gap is tried, or the 0.2 one would block that
        // press too.
        e.destroy(blocker);
        e.frame(kFrame);
    }
}

// Two crane arrows side by side, each touch area reaching over the other's:
// a touch presses exactly one, the one whose centre is nearer.
TEST_F(ButtonScene, OverlappingNeighboursTakeOnlyTheTouchesNearerTheirCentre) {
    pb->targetScale = 1;
    pb->ObjectNumber = 3;
    // This box covers x -1 to 1 and the neighbour's, centred on 1.2, covers 0.2 to 2.2. They share
    // 0.2 to 1, and the centres are equally far at 0.6.
    button->getComponent<BoxCollider>()->size = {2, 2, 0.2f};
    GameObject* right = e.createObject("arrow4");
    right->transform().setPosition({1.2f, 0, 0});
    auto* other = right->addComponent<PressButton>();
    other->targetObject = &target->gameObject();
    other->TouchDown = "machinedown";
    other->TouchUp = "machineup";
    other->ObjectNumber = 4;
    other->targetScale = 1;
    right->addComponent<BoxCollider>()->size = {2, 2, 0.2f};
    e.frame(kFrame);
    struct Case {
        float x;
        const char* pressed;
    };
    // 0.5 and 0.7 fall in the shared strip on either side of 0.6; -0.9 and 2.1 each lie in one box
    // only.
    for (const Case& k : {Case{0.5f, "machinedown 3"}, Case{0.7f, "machinedown 4"}, Case{-0.9f, "machinedown 3"},
                          Case{2.1f, "machinedown 4"}}) {
        target->calls.clear();
        touch(PointerPhase::began, {k.x, 0.3f, 0});
        touch(PointerPhase::ended, {k.x, 0.3f, 0});
        frames(30);
        EXPECT_EQ(calls(), (std::vector<std::string>{k.pressed, "machineup"})) << "touch at x " << k.x;
    }
}

// The loader's arrow is switched off by the gripper's contact; a press that
// began a frame earlier must not start the lift after that.
TEST_F(ButtonScene, SwitchedOffWhileThePressGrowsItSendsNothing) {
    touch(PointerPhase::began);
    // Only the touch's own frame has run, and the message needs three more, so the button goes off
    // while still growing.
    pb->setEnabled(false);
    frames(10);
    touch(PointerPhase::ended);
    frames(30);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(sounds.empty());
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1.f);
    EXPECT_FALSE(pb->buttonDown);
    // Once its message went out, a press carries on to its end as before.
    pb->setEnabled(true);
    touch(PointerPhase::began);
    // One frame more than the growing needs, so machinedown is already out when the button is
    // switched off.
    frames(4);
    pb->setEnabled(false);
    touch(PointerPhase::ended);
    frames(30);
    EXPECT_EQ(calls(), (std::vector<std::string>{"machinedown 0", "machineup"}));
}

TEST_F(ButtonScene, ADisabledButtonIgnoresPressesAndAMissingTargetIsReported) {
    pb->setEnabled(false);
    touch(PointerPhase::began);
    touch(PointerPhase::ended);
    frames(30);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(sounds.empty());

    pb->setEnabled(true);
    pb->targetScale = 1;
    // The button outlives its target here: the press must log the message it could not deliver and
    // still run to its end.
    e.destroy(&target->gameObject());
    e.frame(kFrame);
    touch(PointerPhase::began);
    EXPECT_TRUE(e.log().contains("PressButton on \"arrow\": no target object for machinedown"));
    touch(PointerPhase::ended);
    frames(30);
    EXPECT_FALSE(pb->buttonDown);
}

}  // namespace
}  // namespace hh
