/*
 * Backs the script's by-name lookups: a name is first compared with the lookups declared for the
 * class, then searched for among active objects, and problems go to the log as error lines.
 */
#include "platform/core/script.h"

namespace hh {

GameObject* Script::needObject(std::string_view name, const char* component) const {
    checkDeclared(name, component);
    GameObject* o = engine().find(name);
    if (!o) engine().log().error(std::string(typeName()) + ": no active object \"" + std::string(name) + "\"");
    return o;
}

// Only reports: an undeclared name is still searched for afterwards, so one that is also absent
// logs two lines.
void Script::checkDeclared(std::string_view name, const char* component) const {
    // The flag is separate from the pointer because null is a valid cached answer.
    if (!lookupsKnown_) {
        lookups_ = lookupsOf(typeName());
        lookupsKnown_ = true;
    }
    // A class without a list (a test's script) is not held to one.
    if (!lookups_) return;
    const std::string& scene = engine().activeSceneName();
    // With no component given, a matching object entry is enough, whatever components it lists.
    for (const Lookup& l : *lookups_)
        if (l.what == Lookup::What::object && l.name.matches(name) && l.appliesTo(scene, gameObject().name()) &&
            (!component || l.uses(component)))
            return;
    std::string what = component ? std::string(component) + " of \"" + std::string(name) + "\""
                                  : "\"" + std::string(name) + "\"";
    engine().log().error(std::string(typeName()) + ": looks up " + what + " in " + engine().activeSceneName() +
                         " without declaring it");
}

void Script::missingComponent(std::string_view object, std::string_view component) const {
    engine().log().error(std::string(typeName()) + ": object \"" + std::string(object) + "\" has no " +
                         std::string(component));
}

}  // namespace hh
