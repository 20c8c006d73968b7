#include "platform/core/script.h"

namespace hh {

GameObject* Script::need(std::string_view name) const {
    GameObject* o = engine().find(name);
    if (!o) engine().log().error(std::string(typeName()) + ": no active object \"" + std::string(name) + "\"");
    return o;
}

void Script::missingComponent(std::string_view object, std::string_view component) const {
    engine().log().error(std::string(typeName()) + ": object \"" + std::string(object) + "\" has no " +
                         std::string(component));
}

}  // namespace hh
