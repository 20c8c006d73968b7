// Components: behaviour attached to a GameObject. The engine calls the steps
// below in the frame order of the design; scripts override what they need.
//
// Every component class carries three lists, written once next to the class:
//   HH_COMPONENT(Cls)          inside the class: type name, copy, the two lists
//   HH_MESSAGES(Cls, a, b...)  methods that may be called by name  } in the class's
//   HH_FIELDS(Cls, x, y...)    public fields that scene files set  } .cpp file
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/macros.h"
#include "platform/core/object.h"

namespace hh {

class BoxCollider;
class Collider2D;

/// Bits of what a component takes part in, so that the engine's walks over
/// every object skip objects with no part in them.
/// A class may also own a bit of its own (`kRole`, with `RoleClass` naming the
/// class): getComponent of that class then tests the bit instead of a cast,
/// which the physics steps would otherwise try on every component each frame.
enum ComponentRole : uint8_t {
    kRoleNone = 0,
    kRoleTriggers = 1,
    kRolePhysics2D = 2,
    kRoleCamera = 4,
    kRoleCollider2D = 8,
    kRoleBody2D = 16,
    kRoleBoxCollider = 32,
    kRoleBody = 64,
};
struct Collision2D;

/// Visits a component's public fields by name; scene loading, copying and
/// reference fix-up are visitors.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void field(const char* name, float& v) = 0;
    virtual void field(const char* name, int& v) = 0;
    virtual void field(const char* name, bool& v) = 0;
    virtual void field(const char* name, std::string& v) = 0;
    virtual void field(const char* name, Vec2& v) = 0;
    virtual void field(const char* name, Vec3& v) = 0;
    virtual void field(const char* name, Color& v) = 0;
    virtual void field(const char* name, ObjectRef& v) = 0;
    virtual void field(const char* name, std::vector<ObjectRef>& v) = 0;
    virtual void field(const char* name, std::vector<std::string>& v) = 0;
    virtual void field(const char* name, std::vector<int>& v) = 0;
    virtual void field(const char* name, std::vector<float>& v) = 0;
};

/// A visitor that only touches object references (fix-ups after a copy or a
/// build): every other kind of field is left alone.
class RefFieldVisitor : public FieldVisitor {
public:
    void field(const char*, float&) override {}
    void field(const char*, int&) override {}
    void field(const char*, bool&) override {}
    void field(const char*, std::string&) override {}
    void field(const char*, Vec2&) override {}
    void field(const char*, Vec3&) override {}
    void field(const char*, Color&) override {}
    void field(const char*, std::vector<std::string>&) override {}
    void field(const char*, std::vector<int>&) override {}
    void field(const char*, std::vector<float>&) override {}
};

/// Methods of one class callable by name: no argument, or one 32-bit integer.
struct MessageEntry {
    const char* name;
    void (*call)(Component&, std::optional<int32_t>);
};
struct MessageTable {
    std::vector<MessageEntry> entries;
    const MessageEntry* find(std::string_view name) const {
        for (const auto& e : entries)
            if (name == e.name) return &e;
        return nullptr;
    }
};

class Component {
public:
    virtual ~Component() = default;
    // Sized by the most derived class: the destructor is virtual.
    static void* operator new(std::size_t n) { return pool::allocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { pool::release(p, n); }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    Engine& engine() const { return owner_->engine(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    /// Enabled, not pending removal, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool pendingRemoval() const { return removed_; }

    /// Which kind of drawn component this is (0: nothing drawn); the draw
    /// list reads it instead of trying a cast per kind.
    uint8_t drawKind() const { return drawKind_; }
    uint8_t roles() const { return roles_; }

    virtual const char* typeName() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;
    virtual const MessageTable* messages() const = 0;
    virtual void fields(FieldVisitor& v) = 0;

    // Steps. All default to nothing.
    virtual void awake() {}       ///< creation step
    virtual void onEnable() {}
    virtual void start() {}       ///< before the first update after adding
    // A class without steps of its own says so on its first frame, and the
    // engine stops calling (most components draw, collide or hold data). An
    // override therefore never calls these.
    virtual void update() { noUpdate_ = true; }
    virtual void lateUpdate() { noLateUpdate_ = true; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onMouseDown() {}
    virtual void onMouseDrag() {}
    virtual void onMouseUp() {}
    virtual void onTriggerEnter(BoxCollider& /*other*/) {}
    virtual void onTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void onCollisionEnter2D(const Collision2D& /*collision*/) {}

protected:
    Component() = default;
    Component(const Component& o) : drawKind_(o.drawKind_), roles_(o.roles_), enabled_(o.enabled_) {}  // copies fields, not lifecycle
    Component& operator=(const Component&) = delete;
    explicit Component(uint8_t drawKind, uint8_t roles = kRoleNone) : drawKind_(drawKind), roles_(roles) {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    uint8_t drawKind_ = 0;
    uint8_t roles_ = kRoleNone;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool removed_ = false;
    bool enabledNotified_ = false;  // onEnable has run without a matching onDisable
    bool noUpdate_ = false, noLateUpdate_ = false;
};

namespace detail {
template <auto M> struct MessageInvoker;
template <class C, void (C::*M)()> struct MessageInvoker<M> {
    static void call(Component& c, std::optional<int32_t>) { (static_cast<C&>(c).*M)(); }
};
template <class C, void (C::*M)(int)> struct MessageInvoker<M> {
    static void call(Component& c, std::optional<int32_t> a) { (static_cast<C&>(c).*M)(a.value_or(0)); }
};
}  // namespace detail

// ---- the per-class lists ---------------------------------------------------

#define HH_COMPONENT(Cls)                                                              \
public:                                                                                \
    static constexpr const char* kTypeName = #Cls;                                     \
    const char* typeName() const override { return kTypeName; }                        \
    std::unique_ptr<::hh::Component> clone() const override {                          \
        return std::make_unique<Cls>(*this);                                           \
    }                                                                                  \
    const ::hh::MessageTable* messages() const override;                               \
    void fields(::hh::FieldVisitor& hhVisitor) override;                               \
                                                                                       \
private:

#define HH_MESSAGE_ENTRY(Cls, m) {#m, &::hh::detail::MessageInvoker<&Cls::m>::call},
#define HH_MESSAGES(Cls, ...)                                                          \
    const ::hh::MessageTable* Cls::messages() const {                           \
        static const ::hh::MessageTable table{{HH_FOR_EACH(HH_MESSAGE_ENTRY, Cls, __VA_ARGS__)}}; \
        return &table;                                                                 \
    }

#define HH_FIELD_ENTRY(Cls, f) hhVisitor.field(#f, f);
#define HH_FIELDS(Cls, ...)                                                            \
    void Cls::fields([[maybe_unused]] ::hh::FieldVisitor& hhVisitor) {       \
        HH_FOR_EACH(HH_FIELD_ENTRY, Cls, __VA_ARGS__)                                  \
    }

// ---- template definitions of GameObject / ObjectRef ------------------------

namespace detail {
template <class T>
concept OwnRole = requires { typename T::RoleClass; T::kRole; } && std::is_same_v<typename T::RoleClass, T>;
}  // namespace detail

template <class T> T* GameObject::getComponent() const {
    if constexpr (detail::OwnRole<T>) {
        if (!(roles_ & T::kRole)) return nullptr;
        for (const auto& c : components_)
            if (!c->removed_ && (c->roles_ & T::kRole)) return static_cast<T*>(c.get());
        return nullptr;
    }
    for (const auto& c : components_)
        if (!c->removed_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}
template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    if constexpr (detail::OwnRole<T>) {
        if (!(roles_ & T::kRole)) return out;
        for (const auto& c : components_)
            if (!c->removed_ && (c->roles_ & T::kRole)) out.push_back(static_cast<T*>(c.get()));
        return out;
    }
    for (const auto& c : components_)
        if (!c->removed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}
template <class T> T* ObjectRef::component() const {
    GameObject* o = get();
    return o ? o->getComponent<T>() : nullptr;
}

}  // namespace hh
