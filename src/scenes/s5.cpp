#include "scenes/s5.h"

#include <string>

#include "flow/choreography.h"
#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"

namespace hh {

namespace {

std::string named(const char* prefix, int n) { return prefix + std::to_string(n); }

// The press button is reached by type name: this folder does not depend on touch/.
void enableButton(const Script& s, const std::string& name, bool on) {
    GameObject* o = s.need(name);
    if (!o) return;
    if (Component* b = o->getComponent("PressButton"))
        b->setEnabled(on);
    else
        s.missingComponent(name, "PressButton");
}

void setPad(const Script& s, bool on) {
    for (int k = 1; k <= 4; ++k) {
        enableButton(s, named("arr", k), on);
        setAlpha(s, named("arr", k), on ? 1.f : 0.5f);
    }
    setAlpha(s, "arrcenter", on ? 1.f : 0.5f);
}

}  // namespace

void s5::start() {
    tween::move(need("carparent"), {.x = -21.28f, .time = 25, .easetype = Ease::linear, .looptype = LoopType::loop,
                                    .islocal = true});
    hammercounter = 0;
    itemmatch = false;
    roopcounter = false;
    itemcounter = 0;
    setPad(*this, false);
    roopmove();
}

void s5::roopmove() {
    tween::move(need("roopp"), {.x = -2.7f, .y = -2.575517f, .time = 1, .easetype = Ease::spring,
                                .looptype = LoopType::none, .oncomplete = "rooppDg",
                                .oncompletetarget = &gameObject()});
}

void s5::rooppDg() {
    GameObject* roopp = need("roopp");
    attach(*this, roopp, "dg");
    attach(*this, roopp, "jellyeffect");
    voiceCue(*this);
}

void s5::itemsmovein() {
    roopcounter = false;
    const int n = ++itemcounter;
    if (n <= 10) {
        tween::move(need(named("item", n)), {.x = -2.7f, .y = -2.575517f, .time = 1, .easetype = Ease::spring,
                                              .looptype = LoopType::none, .oncomplete = "itemDg",
                                              .oncompletetarget = &gameObject()});
        return;
    }
    tween::move(need("rope"), {.x = 6.07f, .time = 1, .easetype = Ease::linear, .looptype = LoopType::none});
    tween::move(need("arrparent"), {.y = -2.87f, .time = 1, .easetype = Ease::linear, .looptype = LoopType::none,
                                    .oncomplete = "hammermovein", .oncompletetarget = &gameObject()});
    voiceCue(*this);
}

void s5::itemDg() {
    GameObject* item = need(named("item", itemcounter));
    attach(*this, item, "dg");
    attach(*this, item, "ButtonEffect");
    voiceCue(*this);
}

void s5::btntrue() {
    setPad(*this, true);
    setAlpha(*this, named("hint", itemcounter), 0.5f);
    itemmatch = true;
    voiceCue(*this);
}

void s5::btnfalse() { setPad(*this, false); }

void s5::machinedown(int num) {
    // Each arrow drives the rope towards one limit of the crane's travel.
    TweenRequest r{.speed = 2, .easetype = Ease::linear, .looptype = LoopType::none};
    switch (num) {
        case 1: r.y = 1.9f; break;
        case 2: r.y = 3.89f; break;
        case 3: r.x = -2.48f; break;
        case 4: r.x = 2.8f; break;
        default: return;
    }
    tween::move(need("rope"), r);
}

void s5::machineup() {
    if (roopcounter)
        tween::resume(need("rope"));
    else
        tween::stop(need("rope"));
}

void s5::update() {
    if (!itemmatch) return;
    const int n = itemcounter;
    GameObject* hung = need(named("itemhint", n));
    GameObject* place = need(named("hint", n));
    if (!hung || !place) return;
    const Vec3 a = hung->transform().position();
    const Vec3 b = place->transform().position();
    if (!(a.x > b.x - 0.6f && a.y > b.y - 0.6f && a.x < b.x + 0.6f && a.y < b.y + 0.6f)) return;
    setAlpha(*this, named("itemhint", n), 0);
    setAlpha(*this, named("hint", n), 1);
    tween::punchScale(place, {.x = 1.f, .y = 1.f, .time = 1, .easetype = Ease::spring, .looptype = LoopType::none});
    btnfalse();
    ropereset();
    roopcounter = true;
}

void s5::ropereset() {
    tween::move(need("rope"), {.x = 3.04f, .y = 3.89f, .time = 1, .easetype = Ease::linear,
                               .looptype = LoopType::none, .oncomplete = "itemsmovein",
                               .oncompletetarget = &gameObject()});
    itemmatch = false;
    voiceCue(*this);
}

void s5::hammermovein() {
    ++hammercounter;
    if (hammercounter <= 4)
        tween::move(need("hammer"), {.x = 3.380175f, .y = -2.409531f, .time = 1, .easetype = Ease::spring,
                                     .looptype = LoopType::none, .oncomplete = "hammerDg",
                                     .oncompletetarget = &gameObject()});
    else
        tween::move(need("hammer"), {.x = 5.94f, .time = 1, .easetype = Ease::linear, .looptype = LoopType::none,
                                     .oncomplete = "endscene", .oncompletetarget = &gameObject()});
}

void s5::hammerDg() {
    GameObject* hammer = need("hammer");
    attach(*this, hammer, "dg");
    attach(*this, hammer, "LeftArrowEffect");
    if (auto* c = needOn<BoxCollider>(hammer)) c->setEnabled(true);
    voiceCue(*this);
}

void s5::backscene() {
    tween::rotate(need("hammer"), {.z = 0.f, .time = 0.2f, .easetype = Ease::linear, .looptype = LoopType::pingPong});
    playSound(*this, "hammersound");
    invoke("stophammer", 2);
}

void s5::stophammer() {
    if (auto* a = need<AudioSource>("hammersound")) a->stop();
    GameObject* hammer = need("hammer");
    tween::stop(hammer);
    if (hammer) hammer->transform().setLocalEulerAngles({0, 0, -17});
    hammermovein();
    voiceCue(*this);
}

SceneFinish::Finish s5::finish() const { return {.x = -1.23f, .y = -2.49f, .particles = {"starpar1"}, .showRating = true, .nextScene = "Scene4", .rateEventBeforeNext = true}; }

HH_MESSAGES(s5, roopmove, rooppDg, itemsmovein, itemDg, btntrue, btnfalse, machinedown, machineup, ropereset,
            hammermovein, hammerDg, backscene, stophammer, endscene, nexteffect, next)
HH_FIELDS(s5)

}  // namespace hh
