/*
 * Supplies the rows that SceneFinish reads when a scene ends, and the timer that sets an ending
 * off. FinishStarter waits for its delay, then sends endscene, which asks the script's finish()
 * what to play. No row here sets nextScene, so next() loads nothing in these scenes.
 */
#include "flow/finish_scripts.h"

#include "flow/choreography.h"

namespace hh {

void ClosingFinish::start() { voiceCue(*this); }

SceneFinish::Finish ClosingFinish::finish() const { return {.particles = {"subpar1", "subpar2"}}; }

// s15 has no nexteffect: the arrow's completion calls nothing.
SceneFinish::Finish s15::finish() const { return {.particles = {"subpar1", "subpar2"}, .bob = false}; }

SceneFinish::Finish scenefinish::finish() const { return {.bob = false}; }

void FinishStarter::start() { invoke("fire", delay); }

void FinishStarter::fire() {
    GameObject* t = target ? target.get() : &gameObject();
    engine().sendMessage(t, "endscene", std::nullopt, true);
}

// The particle names must match those in ClosingFinish::finish(), because endscene plays what that
// row names and this list declares the lookups for it.
#define HH_CLOSING_LISTS(Name)                                                     \
    HH_LOOKUPS(Name, SceneFinish::finishLookups({"subpar1", "subpar2"}), lookup::voiceCues()) \
    HH_MESSAGES(Name, endscene, nexteffect, next)                                 \
    HH_FIELDS(Name)
HH_CLOSING_LISTS(s7)
HH_CLOSING_LISTS(s8)
HH_CLOSING_LISTS(s9)
HH_CLOSING_LISTS(s10)
HH_CLOSING_LISTS(s11)
HH_CLOSING_LISTS(s12)
HH_CLOSING_LISTS(s13)
HH_CLOSING_LISTS(s14)
#undef HH_CLOSING_LISTS

HH_LOOKUPS(s15, SceneFinish::finishLookups({"subpar1", "subpar2"}))
HH_MESSAGES(s15, endscene, stoptruck, stopbtn, home, retry, rateus)
HH_FIELDS(s15)
HH_LOOKUPS(scenefinish, SceneFinish::finishLookups({}))
HH_MESSAGES(scenefinish, endscene, nexteffect, next)
HH_FIELDS(scenefinish)
HH_MESSAGES(FinishStarter, fire)
HH_FIELDS(FinishStarter, target, delay)

}  // namespace hh
