/*
 * Gives scene scripts one-line steps on objects found by name. Most look up a component through
 * the calling script and act only if it is there, so a missing object skips the step.
 */
#include "flow/choreography.h"

#include <string>

#include "content/registry.h"
#include "platform/audio/audio.h"
#include "platform/render/sprites.h"

namespace hh {

void voiceCue(const Script& s) {
    // The upper end is left out, so n is 1 to 14, matching the names in lookup::voiceCues.
    int n = s.random().range(1, 15);
    playSound(s, "random" + std::to_string(n));
}

Component* attach(const Script& s, GameObject* obj, std::string_view typeName) {
    if (!obj) return nullptr;
    auto c = ComponentRegistry::game().create(typeName);
    if (!c) {
        s.log().error(std::string(s.typeName()) + ": unknown component type " + std::string(typeName));
        return nullptr;
    }
    // Ownership moves to the object; the caller gets a plain pointer it must not delete.
    return obj->addComponent(std::move(c));
}

void setAlpha(const Script& s, std::string_view objectName, float alpha) {
    if (auto* sp = s.need<ToolkitSprite>(objectName)) sp->setColor(white(alpha));
}

void playSound(const Script& s, std::string_view objectName) {
    if (auto* a = s.need<AudioSource>(objectName)) a->play();
}

void playParticles(const Script& s, std::string_view objectName) {
    if (auto* p = s.need<ParticleSystem>(objectName)) p->play();
}

void setButtonEnabled(const Script& s, std::string_view objectName, bool on) {
    GameObject* o = s.need(objectName);
    // need has already reported the missing object, so nothing is logged here.
    if (!o) return;
    if (Component* b = o->getComponent("PressButton"))
        b->setEnabled(on);
    else
        s.missingComponent(o->name(), "PressButton");
}

}  // namespace hh
