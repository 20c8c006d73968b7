// Arcade 2D physics: bodies with axis-aligned boxes, no rotation.
//
// A dynamic body falls with gravity × gravityScale and is stopped by solid
// boxes; a kinematic body moves by its velocity and pushes nothing; a static
// body (or a collider without a body) never moves. Each step is cut into
// fixed sub-steps and every move is swept along y, then x, against the solid
// boxes, so nothing passes through a wall however large the frame time.
// Contacts that begin (a box enters a trigger, or two solid boxes start to
// touch) call the contact steps of both sides once the step is done. A
// collider belongs to the body on its own object or the nearest one above it.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace hh {

class Rigidbody2D;

/// An axis-aligned box in world space.
struct Box2D {
    Vec2 min, max;
};

/// Base of the 2D colliders: a box of `size` at `offset` from the object, both
/// scaled by the object's scale. `enabled` is the component's flag.
class Collider2D : public Component {
public:
    static constexpr uint8_t kRole = kRoleCollider2D;
    using RoleClass = Collider2D;
    Collider2D() : Component(0, kRolePhysics2D | kRoleCollider2D) {}
    Vec2 size{1, 1};
    Vec2 offset{};
    bool isTrigger = false;

    /// World-space bounds (the box does not turn with the object).
    void worldBounds(Vec2& min, Vec2& max) const;
    Box2D worldBox() const {
        Box2D b;
        worldBounds(b.min, b.max);
        return b;
    }
    /// The body this collider moves with, or null.
    Rigidbody2D* attachedRigidbody() const;
};

class BoxCollider2D : public Collider2D {
    HH_COMPONENT(BoxCollider2D)
};

class Rigidbody2D : public Component {
    HH_COMPONENT(Rigidbody2D)
public:
    static constexpr uint8_t kRole = kRoleBody2D;
    using RoleClass = Rigidbody2D;
    Rigidbody2D() : Component(0, kRolePhysics2D | kRoleBody2D) {}
    enum class Type { dynamic, kinematic, statik };
    std::string bodyType = "dynamic";  ///< "dynamic", "kinematic" or "static"
    Vec2 velocity{};                   ///< units per second of game time
    float gravityScale = 1;
    /// Coulomb friction against what the body rests on: horizontal speed
    /// falls by friction × gravity per second while grounded (0 slides forever).
    float friction = 0;

    Type type() const;
};

struct Collision2D {
    Collider2D* collider = nullptr;       ///< the other side's collider
    Collider2D* otherCollider = nullptr;  ///< this side's collider
    GameObject* gameObject = nullptr;     ///< the other collider's object
    Rigidbody2D* rigidbody = nullptr;     ///< the other side's body, if any
    Vec2 relativeVelocity{};              ///< other minus this, at contact
};

class Physics2DWorld {
public:
    explicit Physics2DWorld(Engine& engine) : engine_(engine) {}
    /// Advances every body by `gameDelta` seconds and reports begun contacts.
    void step(float gameDelta);

    Vec2 gravity{0, -9.81f};
    /// Longest sub-step, seconds of game time.
    static constexpr float kSubStep = 1.f / 240.f;
    /// Gap up to which two solid boxes count as touching.
    static constexpr float kSkin = 1e-3f;

private:
    struct Contact {
        ObjectRef a, b;  // objects of the two colliders (the pointers may be reused after free)
        const Collider2D* ca;
        const Collider2D* cb;
        bool trigger;
        Vec2 relVel;  // b's velocity minus a's when it began
    };
    Engine& engine_;
    std::vector<Contact> previous_;
};

}  // namespace hh
