#include "platform/physics/physics2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"

namespace hh {
namespace {

// Writes every begun contact as "<self> trigger|hit <other>".
class ContactLog : public Component {
    HH_COMPONENT(ContactLog)
public:
    std::vector<std::string>* out = nullptr;
    void onTriggerEnter2D(Collider2D& other) override {
        out->push_back(gameObject().name() + " trigger " + other.gameObject().name());
    }
    void onCollisionEnter2D(const Collision2D& c) override {
        out->push_back(gameObject().name() + " hit " + c.gameObject->name() + "/" + c.gameObject->tag());
    }
};
HH_MESSAGES(ContactLog)
HH_FIELDS(ContactLog)

struct World {
    Engine e;
    std::vector<std::string> contacts;

    GameObject* box(const char* name, Vec2 pos, Vec2 size, bool trigger = false) {
        GameObject* o = e.createObject(name);
        o->transform().setPosition({pos.x, pos.y, 0});
        auto* c = o->addComponent<BoxCollider2D>();
        c->size = size;
        c->isTrigger = trigger;
        o->addComponent<ContactLog>()->out = &contacts;
        return o;
    }
    Rigidbody2D* body(GameObject* o, Vec2 v, float gravityScale = 1) {
        auto* rb = o->addComponent<Rigidbody2D>();
        rb->velocity = v;
        rb->gravityScale = gravityScale;
        return rb;
    }
    void run(float seconds, float dt = 1 / 60.f) {
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) e.frame(dt);
    }
    static float x(GameObject* o) { return o->transform().position().x; }
    static float y(GameObject* o) { return o->transform().position().y; }
};
class Physics2DTest : public ::testing::Test, public World {};

// Speeds well above the runner's, at the time scale of the long jump, with
// normal and clamped (stalled) frames: the swept sub-steps never tunnel.
TEST_F(Physics2DTest, NothingPassesThroughAThinWallOrGroundAtTimeScale3) {
    struct Case {
        float dt;
        Vec2 v;
    };
    for (Case c :
         {Case{1 / 60.f, {40, 0}}, Case{0.1f, {40, 0}}, Case{1 / 60.f, {0, -60}}, Case{0.1f, {25, -25}}}) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " v " << c.v.x << "," << c.v.y);
        World w;
        w.e.setTimeScale(3);
        w.box("wall", {5, 0}, {0.05f, 40});
        w.box("ground", {0, -5}, {40, 0.05f})->setTag("Ground");
        GameObject* runner = w.box("runner", {0, 0}, {0.5f, 0.5f});
        w.body(runner, c.v, 0);
        w.run(1.5f, c.dt);
        const auto& contacts = w.contacts;
        EXPECT_LE(x(runner), 5 - 0.025f - 0.25f + 1e-4f);
        EXPECT_GE(y(runner), -5 + 0.025f + 0.25f - 1e-4f);
        // Each side hears each begun contact once, however long it rests there.
        int hits = 0;
        for (const auto& s : contacts) hits += s.rfind("runner hit", 0) == 0;
        EXPECT_GE(hits, 1);
        EXPECT_EQ(std::count(contacts.begin(), contacts.end(), "runner hit wall/Untagged") +
                      std::count(contacts.begin(), contacts.end(), "runner hit ground/Ground"),
                  hits);
        EXPECT_LE(hits, 2);
    }
}

TEST_F(Physics2DTest, FallingBodyRestsOnGroundAndBothSidesHearOneCollision) {
    GameObject* ground = box("ground", {0, -3}, {10, 1});
    ground->setTag("Ground");
    GameObject* runner = box("runner", {0, 0}, {1, 0.6f});
    Rigidbody2D* rb = body(runner, {0, 0});
    e.setTimeScale(3);
    run(3);
    EXPECT_NEAR(y(runner), -2.5f + 0.3f, 1e-4f);
    EXPECT_EQ(rb->velocity.y, 0);
    EXPECT_EQ(contacts, (std::vector<std::string>{"runner hit ground/Ground", "ground hit runner/Untagged"}));
    EXPECT_EQ(x(ground), 0);  // a collider without a body never moves
    EXPECT_EQ(y(ground), -3);
}

TEST_F(Physics2DTest, ThinTriggerCrossedAtSpeedIsEnteredOnceAndDoesNotStop) {
    box("gate", {3, 0}, {0.02f, 2}, true);
    GameObject* runner = box("runner", {0, 0}, {0.5f, 0.5f});
    body(runner, {30, 0}, 0);
    e.setTimeScale(3);
    run(0.5f);
    EXPECT_GT(x(runner), 10);
    EXPECT_EQ(contacts, (std::vector<std::string>{"runner trigger gate", "gate trigger runner"}));
}

TEST_F(Physics2DTest, SlidesAlongTheGroundItRestsOnUntilFrictionStopsIt) {
    box("ground", {0, -1}, {40, 1});
    GameObject* runner = box("runner", {0, -0.2f}, {1, 0.6f});  // resting exactly on the top
    Rigidbody2D* rb = body(runner, {4, 0});
    rb->friction = 2;  // stops in 4 / (2 * 9.81) ≈ 0.2 s, after ≈ 0.41 units
    run(1);
    EXPECT_NEAR(x(runner), 16.f / (2 * 2 * 9.81f), 0.03f);
    EXPECT_EQ(rb->velocity.x, 0);
    EXPECT_NEAR(y(runner), -0.2f, 1e-4f);
}

// A ballistic hop over flat ground: what the minigame's tuning relies on.
TEST_F(Physics2DTest, HopRangeFollowsGravityScaleWhateverTheTimeScale) {
    for (float scale : {1.f, 2.f, 3.f}) {
        SCOPED_TRACE(scale);
        Engine eng;
        eng.setTimeScale(scale);
        GameObject* ground = eng.createObject("ground");
        ground->transform().setPosition({0, -1, 0});
        ground->addComponent<BoxCollider2D>()->size = {100, 2};
        GameObject* runner = eng.createObject("runner");
        runner->transform().setPosition({0, 0.5f, 0});
        runner->addComponent<BoxCollider2D>()->size = {1, 1};
        auto* rb = runner->addComponent<Rigidbody2D>();
        rb->gravityScale = 0.5f;
        rb->friction = 100;
        eng.frame(1 / 60.f);
        rb->velocity = {3, 3};
        for (int i = 0; i < 240; ++i) eng.frame(1 / 60.f);
        float g = 9.81f * 0.5f;
        EXPECT_NEAR(runner->transform().position().x, 2 * 3 * 3 / g, 0.06f);
    }
}

// A wall built of several static boxes on an object and its child, as the
// minigame's are: each contact names the object of the box touched, and a
// kerb lower than one sub-step's rise stops a slide but not a jump.
TEST_F(Physics2DTest, WallOfSeveralBoxesNamesEachContactAndItsKerbStopsOnlyASlide) {
    GameObject* wall = box("wall", {2.9f, 0.003f}, {0.1f, 0.006f});  // the kerb, on the wall's own object
    wall->setTag("Ground");
    GameObject* deck = e.createObject("deck");
    deck->transform().setParent(&wall->transform(), false);
    deck->transform().setLocalPosition({-1.95f, -0.003f, 0});
    auto* c = deck->addComponent<BoxCollider2D>();
    c->size = {2, 2};
    c->offset = {0, -1};  // its top is the wall's top, y = 0
    GameObject* runner = box("runner", {0, 0.5f}, {1, 1});
    Rigidbody2D* rb = body(runner, {2, 0});
    run(2);
    EXPECT_NEAR(x(runner), 2.85f - 0.5f, 1e-3f);  // against the kerb's face
    EXPECT_EQ(rb->velocity.x, 0);
    EXPECT_NEAR(y(runner), 0.5f, 1e-3f);
    EXPECT_EQ(contacts, (std::vector<std::string>{"runner hit deck/Untagged", "runner hit wall/Ground",
                                                  "wall hit runner/Untagged"}));
    rb->velocity = {3, 3};
    run(0.1f);
    EXPECT_GT(x(runner), 2.35f + 0.29f);  // it kept its speed over the kerb
    EXPECT_GT(y(runner), 0.7f);
}

TEST_F(Physics2DTest, KinematicBodiesMoveByVelocityAndStaticOnesStay) {
    box("wall", {2, 0}, {0.2f, 10});
    GameObject* k = box("k", {0, 0}, {0.5f, 0.5f});
    body(k, {5, 0})->bodyType = "kinematic";
    GameObject* s = box("s", {0, 3}, {0.5f, 0.5f});
    body(s, {5, 5})->bodyType = "static";
    run(1);
    EXPECT_NEAR(x(k), 5, 0.01f);  // kinematic: through the wall, no gravity
    EXPECT_NEAR(y(k), 0, 1e-5f);
    EXPECT_EQ(x(s), 0);
    EXPECT_EQ(y(s), 3);
}

TEST_F(Physics2DTest, DestroyedOrDisabledCollidersStopCountingFromTheNextStep) {
    GameObject* ground = box("ground", {0, -2}, {10, 1});
    GameObject* zone = box("zone", {0, 5}, {10, 2}, true);
    GameObject* runner = box("runner", {0, 0}, {1, 1});
    body(runner, {0, 0});
    run(0.5f);
    ASSERT_EQ(contacts.size(), 2u);
    e.destroy(ground);
    e.frame(1 / 60.f);  // still there during this frame's step, gone at its end
    run(0.5f);
    EXPECT_LT(y(runner), -2);  // falls where the ground was
    contacts.clear();
    zone->getComponent<BoxCollider2D>()->setEnabled(false);
    runner->transform().setPosition({0, 5, 0});
    e.frame(1 / 60.f);
    EXPECT_TRUE(contacts.empty());
    // A body destroyed in one side's contact step is not heard of again.
    zone->getComponent<BoxCollider2D>()->setEnabled(true);
    runner->transform().setPosition({0, 20, 0});
    e.frame(1 / 60.f);
    e.destroy(runner);
    runner->transform().setPosition({0, 5, 0});
    e.frame(1 / 60.f);
    EXPECT_TRUE(contacts.empty());
}

// Colliders, bodies and cameras are found by a bit of their own, not a cast:
// the bit must tell them apart (both 2D kinds take part in physics), follow
// removals and copies, and still find a subclass by its base.
TEST_F(Physics2DTest, CollidersAndBodiesAreFoundByKindThroughRemovalsAndCopies) {
    GameObject* o = box("o", {0, 0}, {1, 1});
    auto* second = o->addComponent<BoxCollider2D>();
    EXPECT_EQ(o->getComponent<Rigidbody2D>(), nullptr);
    EXPECT_EQ(o->getComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(o->getComponent<Camera>(), nullptr);
    auto* first = o->getComponent<BoxCollider2D>();
    EXPECT_EQ(o->getComponent<Collider2D>(), first);
    EXPECT_EQ(o->getComponents<Collider2D>(), (std::vector<Collider2D*>{first, second}));
    GameObject* child = e.createObject("child", &o->transform());
    auto* inner = child->addComponent<BoxCollider2D>();
    EXPECT_EQ(inner->attachedRigidbody(), nullptr);
    Rigidbody2D* rb = body(o, {0, 0});
    EXPECT_EQ(o->getComponent<Rigidbody2D>(), rb);
    EXPECT_EQ(inner->attachedRigidbody(), rb);
    e.removeComponent(first);  // gone for lookups at once, though removed at the frame's end
    EXPECT_EQ(o->getComponent<Collider2D>(), second);
    e.frame(1 / 60.f);
    GameObject* copy = e.instantiate(*o);
    auto* copied = copy->getComponent<Collider2D>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, second);
    EXPECT_EQ(&copied->gameObject(), copy);
    EXPECT_EQ(copy->transform().child(0)->gameObject().getComponent<Collider2D>()->attachedRigidbody(),
              copy->getComponent<Rigidbody2D>());
}

}  // namespace
}  // namespace hh
