// Base of the game's scripts: name lookups that report what is missing, the
// services a step uses, delayed calls and timed routines.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/lookups.h"
#include "platform/schedule/scheduler.h"

namespace hh {

class Script : public Component {
public:
    /// Active object by exact name, or null (quietly: for steps that test existence).
    GameObject* find(std::string_view name) const { return engine().find(name); }
    /// Active object by name; when absent writes one error line naming it.
    /// The name must be declared in the class's HH_LOOKUPS (else one error line).
    GameObject* need(std::string_view name) const { return needObject(name, nullptr); }
    /// Component T of the named object; writes one error line naming the
    /// object or the component when either is missing. The object must be
    /// declared with T in the class's HH_LOOKUPS.
    template <class T> T* need(std::string_view name) const {
        GameObject* o = needObject(name, T::kTypeName);
        return o ? needOn<T>(o) : nullptr;
    }
    /// Component T of `obj`; one error line when it lacks one.
    template <class T> T* needOn(GameObject* obj) const {
        if (!obj) return nullptr;
        T* c = obj->getComponent<T>();
        if (!c) missingComponent(obj->name(), T::kTypeName);
        return c;
    }

    Log& log() const { return engine().log(); }
    Random& random() const { return engine().random(); }
    const Time& time() const { return engine().time(); }

    /// Runs one of this script's named methods after `seconds` of game time.
    void invoke(std::string method, float seconds) {
        engine().scheduler().invoke(*this, std::move(method), seconds);
    }
    /// Runs a routine of this script; it ends with its object.
    void startRoutine(Routine r) { engine().scheduler().start(*this, std::move(r)); }

    void missingComponent(std::string_view object, std::string_view component) const;

private:
    GameObject* needObject(std::string_view name, const char* component) const;
    void checkDeclared(std::string_view name, const char* component) const;
    mutable const LookupList* lookups_ = nullptr;
    mutable bool lookupsKnown_ = false;
};

}  // namespace hh
