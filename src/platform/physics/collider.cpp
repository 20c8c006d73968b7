/*
 * Answers which box a ray or touch meets, and tells components when two boxes begin to touch. A
 * box is tested as a footprint in xy plus a separate depth range, and both kinds of question are
 * built on that split. The ray functions keep nothing between calls, while the contact step
 * remembers the pairs of the step before, so a lasting contact is announced once. Handlers run
 * only after all pairs are found, since they may remove objects.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace hh {

// The point is brought into the box's own space, so rotation and scale need no handling here.
// Edges count as inside: size.x 2 with center.x 1 takes local x from 0 to 2.
bool BoxCollider::containsXY(float wx, float wy) const {
    Vec3 local = transform().inverseTransformPoint({wx, wy, 0});
    return std::fabs(local.x - center.x) <= size.x * 0.5f && std::fabs(local.y - center.y) <= size.y * 0.5f;
}

float BoxCollider::minZ() const { return transform().position().z + center.z - size.z * 0.5f; }
float BoxCollider::maxZ() const { return transform().position().z + center.z + size.z * 0.5f; }

// For a turned box this is larger than the footprint: a unit square at 45 degrees gets bounds
// about 1.41 wide.
void BoxCollider::worldBounds(Vec2& min, Vec2& max) const {
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    const Vec3 corners[4] = {{center.x - hx, center.y - hy, 0}, {center.x + hx, center.y - hy, 0},
                             {center.x - hx, center.y + hy, 0}, {center.x + hx, center.y + hy, 0}};
    // Starts inside out, so the first corner sets both ends.
    min = {1e30f, 1e30f};
    max = {-1e30f, -1e30f};
    for (const Vec3& c : corners) {
        Vec3 w = transform().transformPoint(c);
        min = {std::min(min.x, w.x), std::min(min.y, w.y)};
        max = {std::max(max.x, w.x), std::max(max.y, w.y)};
    }
}

HH_MESSAGES(BoxCollider)
HH_FIELDS(BoxCollider, size, center, isTrigger)
HH_MESSAGES(Rigidbody)
HH_FIELDS(Rigidbody, isKinematic)

namespace physics {

// Only the ray's origin is read, and distance runs along +z. For a box from z 2 to 4, an origin at
// z 0 gives 2, one at z 3 (inside) gives 0, and one at z 5 gives none.
std::optional<float> raycast(const BoxCollider& c, const Ray& ray, float maxDistance) {
    if (!c.isActiveAndEnabled()) return std::nullopt;
    if (!c.containsXY(ray.origin.x, ray.origin.y)) return std::nullopt;
    float zmin = c.minZ(), zmax = c.maxZ();
    if (zmax < ray.origin.z) return std::nullopt;  // behind the ray
    float d = std::max(0.f, zmin - ray.origin.z);
    if (d > maxDistance) return std::nullopt;
    return d;
}

std::optional<RaycastHit> raycastAll(Engine& engine, const Ray& ray, float maxDistance) {
    std::optional<RaycastHit> best;
    for (GameObject* o : engine.objects()) {
        if (!(o->componentRoles() & kRoleTriggers)) continue;
        if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
        for (BoxCollider* c : o->getComponents<BoxCollider>()) {
            auto d = raycast(*c, ray, maxDistance);
            if (d && (!best || *d < best->distance)) best = RaycastHit{c, *d};
        }
    }
    return best;
}

// Takes two passes, because the front layer is known only once every hit is in. With hits at 5,
// 5.006 and 5.02 the front is 5, the last is dropped, and the first two compete by centre.
std::optional<RaycastHit> pick(Engine& engine, const Ray& ray) {
    struct Hit {
        BoxCollider* collider;
        float distance;
        float centre;  // squared distance in xy from the touch to the box's centre
    };
    std::vector<Hit> hits;
    for (GameObject* o : engine.objects()) {
        if (!(o->componentRoles() & kRoleTriggers)) continue;
        if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
        for (BoxCollider* c : o->getComponents<BoxCollider>()) {
            auto d = raycast(*c, ray);
            if (!d) continue;
            // Uses the box's centre, not the object's position, so an offset box is judged by
            // where it really lies.
            Vec3 m = c->transform().transformPoint({c->center.x, c->center.y, 0});
            float dx = m.x - ray.origin.x, dy = m.y - ray.origin.y;
            hits.push_back({c, *d, dx * dx + dy * dy});
        }
    }
    if (hits.empty()) return std::nullopt;
    float front = hits.front().distance;
    for (const Hit& h : hits) front = std::min(front, h.distance);
    const Hit* best = nullptr;
    for (const Hit& h : hits) {
        if (h.distance >= front + kSameLayer) continue;
        // Strict comparisons keep the first made among equals.
        if (!best || h.centre < best->centre || (h.centre == best->centre && h.distance < best->distance))
            best = &h;
    }
    return RaycastHit{best->collider, best->distance};
}

}  // namespace physics

namespace {
// Touching edges count as contact, and a turned box counts with its whole bounding rectangle.
bool overlaps(const BoxCollider& a, const BoxCollider& b) {
    Vec2 amin, amax, bmin, bmax;
    a.worldBounds(amin, amax);
    b.worldBounds(bmin, bmax);
    if (amax.x < bmin.x || bmax.x < amin.x || amax.y < bmin.y || bmax.y < amin.y) return false;
    return !(a.maxZ() < b.minZ() || b.maxZ() < a.minZ());
}
}  // namespace

void TriggerContacts::step(Engine& engine) {
    std::vector<BoxCollider*> all;
    std::vector<BoxCollider*> bodies;
    for (GameObject* o : engine.objects()) {
        if (!(o->componentRoles() & kRoleTriggers)) continue;
        if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
        bool body = o->getComponent<Rigidbody>() != nullptr;
        for (const auto& k : o->components()) {  // in place: no list made per object per frame
            if (k->pendingRemoval() || !(k->roles() & kRoleBoxCollider)) continue;
            auto* c = static_cast<BoxCollider*>(k.get());
            if (!c->enabled()) continue;
            all.push_back(c);
            if (body) bodies.push_back(c);
        }
    }
    std::vector<Pair> now;
    for (BoxCollider* a : bodies)
        for (BoxCollider* b : all) {
            if (&a->gameObject() == &b->gameObject()) continue;
            if (!a->isTrigger && !b->isTrigger) continue;
            // A pair of two bodies is seen from both sides; keep it once.
            bool bIsBody = std::find(bodies.begin(), bodies.end(), b) != bodies.end();
            // Going by address also gives two bodies the same order in each step, which the
            // comparison with previous_ relies on.
            if (bIsBody && b < a) continue;
            if (overlaps(*a, *b)) now.push_back({ObjectRef(&a->gameObject()), ObjectRef(&b->gameObject()), a, b});
        }
    std::vector<Pair> begun;
    for (const Pair& p : now) {
        // Objects are compared as well as collider pointers, since a new collider may get the
        // address of a freed one.
        bool seen = std::any_of(previous_.begin(), previous_.end(), [&](const Pair& q) {
            return q.ca == p.ca && q.cb == p.cb && q.a == p.a && q.b == p.b;
        });
        if (!seen) begun.push_back(p);
    }
    // Replaced before any handler runs. A pair that parts drops out here, so meeting again is a
    // new contact.
    previous_ = now;
    auto notify = [](GameObject* self, BoxCollider* other) {
        // Goes by index and reads the size each turn, because a handler may add components while
        // the list is walked.
        for (size_t i = 0; i < self->components().size(); ++i) {
            Component* c = self->components()[i].get();
            if (c->isActiveAndEnabled()) c->onTriggerEnter(*other);
        }
    };
    for (const Pair& p : begun) {
        // Either side may have been removed by the other side's step.
        GameObject* a = p.a.get();
        GameObject* b = p.b.get();
        if (!a || !b) continue;
        // Looks the pointer up without following it, so it may be asked about a collider that is
        // already gone.
        auto live = [](GameObject* o, const BoxCollider* c) {
            for (const auto& k : o->components())
                if (k.get() == c && !k->pendingRemoval()) return true;
            return false;
        };
        if (!live(a, p.ca) || !live(b, p.cb)) continue;
        notify(a, const_cast<BoxCollider*>(p.cb));
        if (live(a, p.ca) && live(b, p.cb)) notify(b, const_cast<BoxCollider*>(p.ca));
    }
}

}  // namespace hh
