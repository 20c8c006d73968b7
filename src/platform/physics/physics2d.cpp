/*
 * Moves 2D bodies through a step of game time, stops dynamic ones at solid boxes, and reports
 * contacts that have just begun. A step first gathers the active colliders and bodies and picks
 * what each body could reach, then moves the bodies in small sub-steps, noting contacts on the
 * way. Components hear of contacts only after all movement is done, so their handlers cannot
 * disturb the lists in use. The contacts of the last step are kept, which is how a lasting touch
 * is told from a new one.
 */
#include "platform/physics/physics2d.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace hh {

// Rotation plays no part here. A negative scale mirrors the offset but not the size: scale.x -2,
// offset.x 1 and size.x 1 give a box 2 wide, centred 2 to the left.
void Collider2D::worldBounds(Vec2& min, Vec2& max) const {
    Vec3 p = transform().position();
    Vec3 s = transform().lossyScale();
    float sx = std::fabs(s.x), sy = std::fabs(s.y);
    Vec2 c{p.x + offset.x * s.x, p.y + offset.y * s.y};
    Vec2 h{size.x * sx * 0.5f, size.y * sy * 0.5f};
    min = c - h;
    max = c + h;
}

// The nearest body wins, starting with the collider's own object, so child colliders move with a
// parent's body. Disabled bodies are returned too; the step sorts those out itself.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().getComponent<Rigidbody2D>()) return rb;
    return nullptr;
}

// Any other text, an empty one included, means dynamic.
Rigidbody2D::Type Rigidbody2D::type() const {
    if (bodyType == "static") return Type::statik;
    if (bodyType == "kinematic") return Type::kinematic;
    return Type::dynamic;
}

HH_MESSAGES(BoxCollider2D)
HH_FIELDS(BoxCollider2D, size, offset, isTrigger)
HH_MESSAGES(Rigidbody2D)
HH_FIELDS(Rigidbody2D, bodyType, velocity, gravityScale, friction)

namespace {

using Box = Box2D;
float lo(const Box& b, int axis) { return axis == 0 ? b.min.x : b.min.y; }
float hi(const Box& b, int axis) { return axis == 0 ? b.max.x : b.max.y; }

// With `grow` 0, boxes that share an edge already overlap; a positive value also accepts gaps up
// to that size.
bool overlaps(const Box& a, const Box& b, float grow) {
    return a.min.x <= b.max.x + grow && b.min.x <= a.max.x + grow && a.min.y <= b.max.y + grow &&
           b.min.y <= a.max.y + grow;
}

Box unite(const Box& a, const Box& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

struct Entry {
    Collider2D* collider;
    Rigidbody2D* body;  // active moving body it belongs to, or null
    Box fixed{};        // where it stays this step, when it has no moving body
    // A moving body's box is read from the transform each time, as the body may have moved since
    // the last sub-step. The others use the box measured at the start.
    Box box() const { return body ? collider->worldBox() : fixed; }
};

// Boxes that merely share an edge must not stop a slide along that edge.
constexpr float kEdge = 1e-4f;

// Largest part of `delta` along `axis` that the body's solid boxes can move
// before one of them meets an obstacle it does not already overlap.
float sweep(const std::vector<Box>& mine, const std::vector<Box>& obstacles, int axis, float delta,
            bool& hit) {
    int other = 1 - axis;
    for (const Box& m : mine)
        for (const Box& o : obstacles) {
            // The boxes must overlap on the other axis by more than kEdge; otherwise a body
            // resting on a floor would be caught by that floor when it slides.
            if (!(lo(m, other) < hi(o, other) - kEdge && hi(m, other) > lo(o, other) + kEdge)) continue;
            // Only obstacles ahead count, so a body already inside one can still move out. With
            // the box's edge at 1.0, an obstacle at 1.3 and delta 0.5, the room is 0.3 and the
            // move is cut to 0.3. Later obstacles matter only if they are nearer still.
            if (delta > 0 && hi(m, axis) <= lo(o, axis) + kEdge) {
                // The tolerance lets the edges cross slightly; without the floor at 0 the body
                // would be pushed backwards.
                float room = std::max(0.f, lo(o, axis) - hi(m, axis));
                if (room < delta) {
                    delta = room;
                    hit = true;
                }
            } else if (delta < 0 && lo(m, axis) >= hi(o, axis) - kEdge) {
                float room = std::max(0.f, lo(m, axis) - hi(o, axis));
                if (room < -delta) {
                    delta = -room;
                    hit = true;
                }
            }
        }
    return delta;
}

}  // namespace

void Physics2DWorld::step(float gameDelta) {
    std::vector<Entry> all;
    std::vector<Rigidbody2D*> bodies;
    for (GameObject* o : engine_.objects()) {
        if (!(o->componentRoles() & kRolePhysics2D)) continue;
        if (o->pendingDestroy() || o->isTemplate() || !o->activeInHierarchy()) continue;
        if (auto* rb = o->getComponent<Rigidbody2D>();
            rb && rb->enabled() && rb->type() != Rigidbody2D::Type::statik)
            bodies.push_back(rb);
        for (const auto& k : o->components()) {  // in place: no list made per object per frame
            if (k->pendingRemoval() || !(k->roles() & kRoleCollider2D)) continue;
            auto* c = static_cast<Collider2D*>(k.get());
            if (!c->enabled()) continue;
            Rigidbody2D* rb = c->attachedRigidbody();
            // Colliders of a disabled or static body are treated as fixed: they still block and
            // touch, but nothing moves them here.
            if (rb && (!rb->enabled() || rb->type() == Rigidbody2D::Type::statik)) rb = nullptr;
            all.push_back({c, rb, rb ? Box{} : c->worldBox()});
        }
    }

    std::vector<Contact> now;
    // Keeps one contact per pair, whichever side finds it. The first sighting stays, so its
    // relative velocity is the one from the moment of meeting.
    auto record = [&](const Entry& a, const Entry& b, bool trigger, Vec2 relVel) {
        for (const Contact& k : now)
            if ((k.ca == a.collider && k.cb == b.collider) || (k.ca == b.collider && k.cb == a.collider))
                return;
        now.push_back({ObjectRef(&a.collider->gameObject()), ObjectRef(&b.collider->gameObject()), a.collider,
                       b.collider, trigger, relVel});
    };

    // Rounding up keeps a sub-step no longer than kSubStep: were that 0.01, a delta of 0.025 would
    // give 3 sub-steps. No time or negative time gives none.
    int n = gameDelta > 0 ? static_cast<int>(std::ceil(gameDelta / kSubStep)) : 0;
    // Beyond the cap the sub-steps grow longer instead, so the whole delta is still covered.
    n = std::min(n, 512);
    float h = n > 0 ? gameDelta / static_cast<float>(n) : 0.f;

    // Each body meets only what lies within its reach this step: its boxes grown by the
    // farthest it can move (speed, plus what gravity adds). Other moving bodies always count.
    struct Near {
        // These point into `all`, which must not grow from here on.
        std::vector<const Entry*> own, others;
    };
    std::vector<Near> near(bodies.size());
    for (size_t b = 0; b < bodies.size(); ++b) {
        Rigidbody2D* rb = bodies[b];
        Box reach{};
        bool any = false;
        for (const Entry& e : all)
            if (e.body == rb) {
                near[b].own.push_back(&e);
                Box at = e.collider->worldBox();
                reach = any ? unite(reach, at) : at;
                any = true;
            }
        // The sum of both parts is never less than the true speed, so the reach errs on the large
        // side. Velocity (3, 4), gravity (0, -10), scale 1 and delta 0.1 give 7 + 1 = 8, and a
        // growth of 0.9.
        float speed = std::fabs(rb->velocity.x) + std::fabs(rb->velocity.y) +
                      (std::fabs(gravity.x) + std::fabs(gravity.y)) * std::fabs(rb->gravityScale) * gameDelta;
        float grow = speed * gameDelta + 0.1f;
        for (const Entry& e : all)
            if (e.body != rb && (e.body || !any || overlaps(reach, e.fixed, grow))) near[b].others.push_back(&e);
    }

    // Each body's own boxes, followed through its sub-steps instead of read back
    // from the transform: only the body itself moves them during a step.
    std::vector<std::vector<Box>> cur(bodies.size());
    for (size_t b = 0; b < bodies.size(); ++b)
        for (const Entry* e : near[b].own) cur[b].push_back(e->collider->worldBox());

    std::vector<Box> mine, obstacles, before;
    // With no time passing, contacts are still read from where things stand.
    for (int s = 0; s < std::max(n, 1); ++s) {
        // Bodies move one after another, so a later body meets the earlier ones where they stand
        // after this sub-step's move.
        for (size_t b = 0; b < bodies.size(); ++b) {
            Rigidbody2D* rb = bodies[b];
            const std::vector<const Entry*>& own = near[b].own;
            const std::vector<const Entry*>& others = near[b].others;
            std::vector<Box>& at = cur[b];
            // Kept from before gravity and any stop; a body that has just landed would otherwise
            // report no falling speed.
            Vec2 v0 = rb->velocity;
            before = at;

            if (n > 0) {
                bool dynamic = rb->type() == Rigidbody2D::Type::dynamic;
                if (dynamic) rb->velocity = rb->velocity + gravity * (rb->gravityScale * h);
                mine.clear();
                obstacles.clear();
                // For a kinematic body both lists stay empty and no sweep is made, so it passes
                // through everything but still reports contacts.
                if (dynamic) {
                    for (size_t i = 0; i < own.size(); ++i)
                        if (!own[i]->collider->isTrigger) mine.push_back(at[i]);
                    for (const Entry* e : others)
                        if (!e->collider->isTrigger) obstacles.push_back(e->box());
                }
                Transform& t = rb->transform();
                Vec3 p = t.position();
                // Vertical first: a body that leaves the ground rises before it moves on, so a
                // kerb lower than one sub-step's rise stops a slide but never a jump.
                for (int axis : {1, 0}) {
                    float delta = (axis == 0 ? rb->velocity.x : rb->velocity.y) * h;
                    bool hit = false;
                    if (dynamic) delta = sweep(mine, obstacles, axis, delta, hit);
                    (axis == 0 ? p.x : p.y) += delta;
                    // Both sets follow each axis at once, so the sideways sweep starts from the
                    // height the vertical one reached.
                    for (std::vector<Box>* boxes : {&mine, &at})
                        for (Box& m : *boxes) {
                            (axis == 0 ? m.min.x : m.min.y) += delta;
                            (axis == 0 ? m.max.x : m.max.y) += delta;
                        }
                    if (!hit) continue;
                    if (axis == 0) {
                        rb->velocity.x = 0;
                    } else {
                        // Must be read before the speed is cleared. Friction acts only when the
                        // body was moving down, so hitting a ceiling does not slow it sideways.
                        bool landed = rb->velocity.y < 0;
                        rb->velocity.y = 0;
                        if (landed && rb->friction > 0) {
                            // Friction 0.5, gravity 10, scale 1 and h 0.01 give dv 0.05: a vx of
                            // -1 becomes -0.95, and 0.03 becomes 0 rather than changing sign.
                            float dv = rb->friction * std::fabs(gravity.y * rb->gravityScale) * h;
                            float& vx = rb->velocity.x;
                            vx = std::fabs(vx) <= dv ? 0.f : vx - std::copysign(dv, vx);
                        }
                    }
                }
                t.setPosition(p);
            }

            for (size_t i = 0; i < own.size(); ++i) {
                // Covers the start and end of the sub-step, so a fast body cannot skip a thin
                // trigger. Solid pairs use the end position with the kSkin margin, since a sweep
                // stops a body at the edge.
                Box swept = unite(before[i], at[i]);
                for (const Entry* o : others) {
                    bool trigger = own[i]->collider->isTrigger || o->collider->isTrigger;
                    Box ob = o->box();
                    // A trigger sees everything the box crossed during the sub-step.
                    bool touching = trigger ? overlaps(swept, ob, 0) : overlaps(at[i], ob, kSkin);
                    if (!touching) continue;
                    // Velocity of the other as seen from this body: falling at (0, -5) onto a
                    // fixed floor gives (0, 5).
                    Vec2 ov = o->body ? o->body->velocity : Vec2{};
                    record(*own[i], *o, trigger, ov - v0);
                }
            }
        }
    }

    std::vector<Contact> begun;
    for (const Contact& k : now) {
        // Both orders are compared, because which side finds the pair first can differ between
        // steps.
        bool seen = std::any_of(previous_.begin(), previous_.end(), [&](const Contact& q) {
            return (q.ca == k.ca && q.cb == k.cb && q.a == k.a && q.b == k.b) ||
                   (q.ca == k.cb && q.cb == k.ca && q.a == k.b && q.b == k.a);
        });
        if (!seen) begun.push_back(k);
    }
    previous_ = std::move(now);

    // Either side may be removed or destroyed by the other side's step.
    auto live = [](const ObjectRef& r, const Collider2D* c) -> Collider2D* {
        GameObject* o = r.get();
        if (!o) return nullptr;
        for (const auto& k : o->components())
            if (k.get() == c && !k->pendingRemoval()) return static_cast<Collider2D*>(k.get());
        return nullptr;
    };
    // The collider's object hears of the contact, and its body's object if that is another.
    auto receivers = [](Collider2D* c) {
        std::vector<GameObject*> out{&c->gameObject()};
        if (Rigidbody2D* rb = c->attachedRigidbody(); rb && &rb->gameObject() != out[0])
            out.push_back(&rb->gameObject());
        return out;
    };
    auto tell = [&](Collider2D* self, Collider2D* other, const Contact& k, bool selfIsA) {
        for (GameObject* g : receivers(self)) {
            for (size_t i = 0; i < g->components().size(); ++i) {
                Component* c = g->components()[i].get();
                if (!c->isActiveAndEnabled()) continue;
                // Checked before each call, as the handler before may have removed either side.
                // Then nobody else on this side is told.
                if (!live(k.a, k.ca) || !live(k.b, k.cb)) return;
                if (k.trigger) {
                    c->onTriggerEnter2D(*other);
                } else {
                    Collision2D info;
                    info.collider = other;
                    info.otherCollider = self;
                    info.gameObject = &other->gameObject();
                    info.rigidbody = other->attachedRigidbody();
                    // The stored velocity is B's relative to A, so it is turned round when B's
                    // side is told.
                    info.relativeVelocity = selfIsA ? k.relVel : Vec2{} - k.relVel;
                    c->onCollisionEnter2D(info);
                }
            }
        }
    };
    for (const Contact& k : begun) {
        Collider2D* a = live(k.a, k.ca);
        Collider2D* b = live(k.b, k.cb);
        if (!a || !b) continue;
        tell(a, b, k, true);
        // Looked up again, because A's handlers may have destroyed either collider; B is then not
        // told.
        a = live(k.a, k.ca);
        b = live(k.b, k.cb);
        if (a && b) tell(b, a, k, false);
    }
}

}  // namespace hh
