// Scene objects: a name, a tag, an active flag, a transform in a hierarchy and
// an ordered list of components. Objects are owned by the Engine; what is kept
// across frames holds an ObjectRef, which finds out when its object is gone.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/pool.h"

namespace hh {

class Engine;
class GameObject;
class Component;

/// Generational handle to a GameObject: get() is null once the object is destroyed.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const GameObject* obj);  // NOLINT: implicit on purpose, refs read like pointers
    GameObject* get() const;
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const { return get(); }
    /// Component of type T on the referenced object, or null.
    template <class T> T* component() const;
    friend bool operator==(ObjectRef a, ObjectRef b) { return a.slot_ == b.slot_ && a.gen_ == b.gen_; }
    bool empty() const { return gen_ == 0; }

private:
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;  // 0 is never a live generation
};

/// Position, rotation (Euler degrees) and scale relative to the parent.
/// Geometry is 2D: only the z rotation turns points; x and y angles are
/// carried and reported so tweens on them behave, but do not bend the plane.
/// Depth (z) is not scaled by parents.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 position() const;  ///< world
    void setPosition(Vec3 world);

    /// Local Euler angles as the engine reports them: each in [0, 360).
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(Vec3 deg) { localEuler_ = deg; }
    /// Local angles as last set, not wrapped (what tweens interpolate).
    Vec3 localEulerAnglesRaw() const { return localEuler_; }
    /// World Euler angles, each in [0, 360).
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 worldDeg);

    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 lossyScale() const;

    Transform* parent() const;
    /// Re-parents; with keepWorld the world pose stays where it was.
    void setParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    Transform* find(std::string_view childName) const;  ///< direct child by name

    void translate(Vec3 delta);  ///< along the object's own axes (rotated, not scaled)
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    float worldRotationZ() const;  ///< degrees, not wrapped

private:
    friend class GameObject;
    friend class Engine;
    GameObject& owner_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    GameObject* parent_ = nullptr;
    std::vector<GameObject*, pool::Allocator<GameObject*>> children_;
};

class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    static void* operator new(std::size_t n) { return pool::allocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { pool::release(p, n); }

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    /// Adds a component; its creation step runs now (or when the object
    /// first becomes active), its start step before the next frame's updates.
    template <class T> T* addComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }
    /// Room for the components and children a builder is about to add.
    void reserve(std::size_t components, std::size_t children) {
        components_.reserve(components);
        transform_.children_.reserve(children);
    }
    /// First component of type T (or derived) not pending removal.
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    Component* getComponent(std::string_view typeName) const;
    using ComponentList = std::vector<std::unique_ptr<Component>, pool::Allocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }
    /// Every ComponentRole bit a component ever attached here had (a filter: it is never cleared).
    uint8_t componentRoles() const { return roles_; }

    bool dontDestroyOnLoad() const { return persistent_; }
    bool pendingDestroy() const { return pendingDestroy_; }
    bool isTemplate() const;  ///< part of a template kept aside for copying

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return gen_; }

private:
    friend class Engine;
    friend class Transform;
    friend class ObjectRef;
    Component* attach(std::unique_ptr<Component> c);
    /// Its handles dangle from now on, though its memory may go later.
    void releaseSlot();

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool persistent_ = false;
    uint8_t roles_ = 0;
    bool pendingDestroy_ = false;
    bool template_ = false;  // set on template roots
    bool dying_ = false;     // in the batch being destroyed
    Transform transform_;
    ComponentList components_;
    std::vector<GameObject*>* sameName_ = nullptr;  // its entry in the engine's name index
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

}  // namespace hh
