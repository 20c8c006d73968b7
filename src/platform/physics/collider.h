// 3D box colliders, rays through screen points, and trigger contacts between
// boxes. A box lies in the object's rotated, scaled plane; its depth (z) is
// not scaled. Contacts need a Rigidbody on at least one side, as the scenes
// mark the hammer and the loader's gripper.
#pragma once
#include <optional>
#include <vector>

#include "platform/core/component.h"

namespace hh {

class BoxCollider : public Component {
    HH_COMPONENT(BoxCollider)
public:
    static constexpr uint8_t kRole = kRoleBoxCollider;
    using RoleClass = BoxCollider;
    BoxCollider() : Component(0, kRoleTriggers | kRoleBoxCollider) {}
    Vec3 size{1, 1, 1};
    Vec3 center{};
    bool isTrigger = false;

    /// World-space depth range and the footprint test used by rays and contacts.
    bool containsXY(float wx, float wy) const;
    float minZ() const;
    float maxZ() const;
    /// Axis-aligned world bounds of the footprint (xy).
    void worldBounds(Vec2& min, Vec2& max) const;
};

/// Marks an object as a body for trigger contacts (kinematic: never moved by physics).
class Rigidbody : public Component {
    HH_COMPONENT(Rigidbody)
public:
    static constexpr uint8_t kRole = kRoleBody;
    using RoleClass = Rigidbody;
    Rigidbody() : Component(0, kRoleTriggers | kRoleBody) {}
    bool isKinematic = true;
};

struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};  ///< the game's rays always look along +z
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    float distance = 0;
};

/// Begins of trigger contacts between boxes, found once a physics step.
class TriggerContacts {
public:
    void step(Engine& engine);

private:
    struct Pair {
        ObjectRef a, b;
        const BoxCollider* ca;
        const BoxCollider* cb;
    };
    std::vector<Pair> previous_;
};

namespace physics {
/// Ray against one collider (enabled, active object); distance along the ray.
std::optional<float> raycast(const BoxCollider& c, const Ray& ray, float maxDistance = 1e30f);
/// Nearest enabled collider of the scene hit within maxDistance.
std::optional<RaycastHit> raycastAll(Engine& engine, const Ray& ray, float maxDistance = 1e30f);

/// Depth within which boxes count as one layer for `pick`.
constexpr float kSameLayer = 0.01f;
/// The box a touch along the ray goes to. Touch areas larger than their
/// pictures overlap: of the boxes hit on the front layer (less than
/// kSameLayer behind the nearest), the one whose centre is nearest the touch
/// wins; a tie goes to the nearer in depth, then to the one made first.
std::optional<RaycastHit> pick(Engine& engine, const Ray& ray);
}  // namespace physics

}  // namespace hh
