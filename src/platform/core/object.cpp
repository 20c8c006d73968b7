/*
 * Implements game objects, their transform tree and their components, with a program-wide slot
 * table behind ObjectRef. World values are not cached: each query walks the parent chain,
 * composing 2D affine maps for x and y, while depth and angles are summed and scales multiplied on
 * their own. The world setters convert back to local values through the parents. Changes of name,
 * activity and components are passed on to the engine, so the order of field updates around those
 * calls matters.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace hh {

// ---- handles -----------------------------------------------------------------
// One slot table for the program: a slot's generation grows each time its
// object dies, so a stale ref can never reach a new object in the same slot.
namespace {
struct Slot {
    GameObject* obj = nullptr;
    uint32_t gen = 0;
};
std::vector<Slot>& slots() {
    static std::vector<Slot> s(1);  // slot 0 is never used
    return s;
}
std::vector<uint32_t>& freeSlots() {
    static std::vector<uint32_t> f;
    return f;
}
}  // namespace

ObjectRef::ObjectRef(const GameObject* obj) {
    if (obj) {
        slot_ = obj->slot();
        gen_ = obj->generation();
    }
}

GameObject* ObjectRef::get() const {
    // Generation 0 marks an empty ref, and the GameObject constructor never hands it out.
    if (gen_ == 0) return nullptr;
    const auto& s = slots();
    if (slot_ >= s.size() || s[slot_].gen != gen_) return nullptr;
    return s[slot_].obj;
}

// ---- transform -----------------------------------------------------------------
namespace {
struct Affine {  // x' = a x + c y + tx ; y' = b x + d y + ty
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // The product applies o first and then this, so a parent's map goes on the left.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
};
Affine localAffine(Vec3 pos, float rotDeg, Vec3 scale) {
    if (rotDeg == 0) return {scale.x, 0, 0, scale.y, pos.x, pos.y};  // most objects: no trigonometry
    float r = rotDeg * mathf::pi / 180.f;
    float cs = std::cos(r), sn = std::sin(r);
    // Scale comes first, then rotation, then translation. With 90 degrees and scale (2, 1), the
    // local point (1, 0) lands at pos + (0, 2).
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, pos.x, pos.y};
}
}  // namespace

static Affine worldAffine(const Transform& t) {
    Affine local = localAffine(t.localPosition(), t.localEulerAnglesRaw().z, t.localScale());
    if (Transform* p = t.parent()) return worldAffine(*p) * local;
    return local;
}

static float worldZ(const Transform& t) {
    float z = 0;
    // Depth is a plain sum of local offsets, untouched by scale or rotation; inverseTransformPoint
    // subtracts the same sum.
    for (const Transform* p = &t; p; p = p->parent()) z += p->localPosition().z;
    return z;
}

Transform* Transform::parent() const { return parent_ ? &parent_->transform() : nullptr; }

Vec3 Transform::position() const {
    Affine w = worldAffine(*this);
    return {w.tx, w.ty, worldZ(*this)};
}

void Transform::setPosition(Vec3 world) {
    // localPosition_ is measured in the parent's space, so the parent's inverse is needed here,
    // not this object's own.
    if (Transform* p = parent()) localPosition_ = p->inverseTransformPoint(world);
    else localPosition_ = world;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    Affine w = worldAffine(*this);
    Vec2 xy = w.apply(local.x, local.y);
    return {xy.x, xy.y, worldZ(*this) + local.z};
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Affine w = worldAffine(*this);
    float det = w.a * w.d - w.b * w.c;
    if (std::fabs(det) < 1e-12f) {
        // A zero scale flattens the plane; fall back to rotation and translation only.
        float r = worldRotationZ() * mathf::pi / 180.f;
        w = {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), w.tx, w.ty};
        // A pure rotation has determinant cos * cos + sin * sin = 1.
        det = 1;
    }
    float dx = world.x - w.tx, dy = world.y - w.ty;
    // Applies the inverse of the 2x2 part to the offset. With a = 2, d = 4 and b = c = 0, det is 8
    // and an offset of (6, 8) gives (3, 2).
    return {(w.d * dx - w.c * dy) / det, (-w.b * dx + w.a * dy) / det, world.z - worldZ(*this)};
}

float Transform::worldRotationZ() const {
    float z = 0;
    for (const Transform* p = this; p; p = p->parent()) z += p->localEuler_.z;
    return z;
}

Vec3 Transform::localEulerAngles() const {
    return {mathf::wrapAngle(localEuler_.x), mathf::wrapAngle(localEuler_.y), mathf::wrapAngle(localEuler_.z)};
}

Vec3 Transform::eulerAngles() const {
    Vec3 sum{};
    for (const Transform* p = this; p; p = p->parent()) sum = sum + p->localEuler_;
    return {mathf::wrapAngle(sum.x), mathf::wrapAngle(sum.y), mathf::wrapAngle(sum.z)};
}

void Transform::setEulerAngles(Vec3 worldDeg) {
    Vec3 parentSum{};
    for (const Transform* p = parent(); p; p = p->parent()) parentSum = parentSum + p->localEuler_;
    // Stored without wrapping: asking for 30 under a parent at 90 keeps -60, which
    // localEulerAngles reports as 300.
    localEuler_ = worldDeg - parentSum;
}

// Multiplies axis by axis, so the skew a rotated child gets from an unevenly scaled parent does
// not show in the result.
Vec3 Transform::lossyScale() const {
    Vec3 s{1, 1, 1};
    for (const Transform* p = this; p; p = p->parent())
        s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    return s;
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent()) return;
    for (Transform* p = newParent; p; p = p->parent())
        if (p == this) return;  // would make a cycle
    Vec3 pos{}, rot{}, scl{};
    // World values have to be read before the link changes, because they are computed through the
    // old parent.
    if (keepWorld) {
        pos = position();
        rot = eulerAngles();
        scl = lossyScale();
    }
    if (parent_) {
        auto& sib = parent_->transform_.children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &owner_), sib.end());
    }
    parent_ = newParent ? &newParent->gameObject() : nullptr;
    // The object goes to the end of the new parent's children, so it gets the highest index there
    // for child().
    if (parent_) parent_->transform_.children_.push_back(&owner_);
    if (keepWorld) {
        setPosition(pos);
        setEulerAngles(rot);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3{1, 1, 1};
        // A parent scale near zero cannot be divided out, so the world scale is then kept as the
        // local one.
        auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
        localScale_ = {div(scl.x, ps.x), div(scl.y, ps.y), div(scl.z, ps.z)};
    }
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &children_[static_cast<size_t>(index)]->transform();
}

Transform* Transform::find(std::string_view childName) const {
    for (GameObject* c : children_)
        if (c->name() == childName) return &c->transform();
    return nullptr;
}

void Transform::translate(Vec3 delta) {
    // delta runs along the object's own axes but in world units, since scale is not applied: at 90
    // degrees, (1, 0) moves it by (0, 1) in the world.
    float r = worldRotationZ() * mathf::pi / 180.f;
    float cs = std::cos(r), sn = std::sin(r);
    Vec3 p = position();
    setPosition({p.x + cs * delta.x - sn * delta.y, p.y + sn * delta.x + cs * delta.y, p.z + delta.z});
}

// ---- objects -------------------------------------------------------------------

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {
    auto& s = slots();
    // Freed slots are used up before the table grows.
    if (!freeSlots().empty()) {
        slot_ = freeSlots().back();
        freeSlots().pop_back();
    } else {
        slot_ = static_cast<uint32_t>(s.size());
        s.emplace_back();
    }
    // The first object in a slot gets generation 1, its release makes that 2, and the next object
    // gets 3, so a ref holding 1 no longer matches.
    gen_ = ++s[slot_].gen;
    if (gen_ == 0) gen_ = ++s[slot_].gen;
    s[slot_].obj = this;
}

GameObject::~GameObject() {
    // Components go before the slot is released, so a ref to this object can still resolve while
    // their destructors run.
    components_.clear();
    releaseSlot();
}

void GameObject::releaseSlot() {
    // Slot 0 means already released; without this check a second call would put a slot on the free
    // list again.
    if (slot_ == 0) return;
    auto& s = slots();
    s[slot_].obj = nullptr;
    ++s[slot_].gen;
    freeSlots().push_back(slot_);
    slot_ = 0;
}

void GameObject::setName(std::string name) {
    // The engine has to see the old name when it drops the entry and the new one when it adds it,
    // so name_ changes between the two calls.
    engine_.unindexName(this);
    name_ = std::move(name);
    engine_.indexName(this);
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->transform_.parent_)
        if (!o->active_ || o->template_) return false;
    return true;
}

bool GameObject::isTemplate() const {
    for (const GameObject* o = this; o; o = o->transform_.parent_)
        if (o->template_) return true;
    return false;
}

void GameObject::setActive(bool active) {
    if (active_ == active) return;
    bool before = activeInHierarchy();
    active_ = active;
    // Under an inactive parent only the flag changes and the engine is not told. When the call is
    // made, !before is the new state.
    if (before != activeInHierarchy()) engine_.activationChanged(this, !before);
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    roles_ |= raw->roles();
    components_.push_back(std::move(c));
    // Comes last, so the engine finds the owner, the roles and the list entry already in place.
    engine_.onAttached(raw);
    return raw;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    // The first match in the list wins. A component waiting for removal is passed over, so another
    // of the same type behind it can be found.
    for (const auto& c : components_)
        if (!c->pendingRemoval() && typeName == c->typeName()) return c.get();
    return nullptr;
}

// ---- components ----------------------------------------------------------------

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Without an owner there is no engine to tell, and only the flag is stored.
    if (owner_) owner_->engine().componentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !removed_ && owner_ && owner_->activeInHierarchy();
}

}  // namespace hh
