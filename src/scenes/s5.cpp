#include "scenes/s5.h"

#include <cmath>
#include <string>

#include "effects/calm_motion.h"
#include "flow/choreography.h"
#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "touch/easy_touch.h"

namespace hh {

namespace {

// need() has already named a missing object; the tween call would only
// report it a second time.
void move(GameObject* o, const TweenRequest& r) { if (o) tween::move(o, r); }
void rotate(GameObject* o, const TweenRequest& r) { if (o) tween::rotate(o, r); }
void punchScale(GameObject* o, const TweenRequest& r) { if (o) tween::punchScale(o, r); }
void stop(GameObject* o) { if (o) tween::stop(o); }
void resume(GameObject* o) { if (o) tween::resume(o); }

std::string named(const char* prefix, int n) { return prefix + std::to_string(n); }

// Switches the four arrows on or off and shows them so. The press button is
// reached by type name: this folder does not depend on touch/.
void setPad(const Script& s, bool on) {
    const Color shade = white(on ? 1.f : 0.5f);
    for (int k = 1; k <= 4; ++k) {
        GameObject* arrow = s.need(named("arr", k));
        if (!arrow) continue;
        if (Component* b = arrow->getComponent("PressButton"))
            b->setEnabled(on);
        else
            s.missingComponent(arrow->name(), "PressButton");
        if (auto* sp = s.needOn<ToolkitSprite>(arrow)) sp->setColor(shade);
    }
    setAlpha(s, "arrcenter", shade.a);
}

}  // namespace

void s5::start() {
    decor::move(need("carparent"), {.x = -21.28f, .time = 25, .easetype = Ease::linear, .looptype = LoopType::loop,
                             .islocal = true});
    hammercounter = 0;
    itemmatch = false;
    roopcounter = false;
    itemcounter = 0;
    setPad(*this, false);
    roopmove();
}

void s5::roopmove() {
    move(need("roopp"), {.x = -2.7f, .y = -2.575517f, .time = 1, .easetype = Ease::spring,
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
        move(need(named("item", n)), {.x = -2.7f, .y = -2.575517f, .time = 1, .easetype = Ease::spring,
                                      .looptype = LoopType::none, .oncomplete = "itemDg",
                                      .oncompletetarget = &gameObject()});
        return;
    }
    move(need("rope"), {.x = 6.07f, .time = 1, .easetype = Ease::linear, .looptype = LoopType::none});
    move(need("arrparent"), {.y = -2.87f, .time = 1, .easetype = Ease::linear, .looptype = LoopType::none,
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
    easyArrow_ = num;
    // Each arrow drives the rope towards one limit of the crane's travel.
    TweenRequest r{.speed = 2, .easetype = Ease::linear, .looptype = LoopType::none};
    switch (num) {
        case 1: r.y = 1.9f; break;
        case 2: r.y = 3.89f; break;
        case 3: r.x = -2.48f; break;
        case 4: r.x = 2.8f; break;
        default: return;
    }
    move(need("rope"), r);
}

void s5::machineup() {
    // Easy touch: a tap sets the rope going; it stops by itself (update).
    if (easyTouch(engine()) && !roopcounter) return;
    if (roopcounter)
        resume(need("rope"));
    else
        stop(need("rope"));
}

void s5::update() {
    if (!itemmatch) return;
    const int n = itemcounter;
    GameObject* hung = need(named("itemhint", n));
    GameObject* place = need(named("hint", n));
    if (!hung || !place) return;
    const Vec3 a = hung->transform().position();
    const Vec3 b = place->transform().position();
    if (easyArrow_ && easyTouch(engine())) {
        float d = easyArrow_ <= 2 ? b.y - a.y : b.x - a.x;
        if (std::fabs(d) < 0.05f) {
            stop(need("rope"));
            easyArrow_ = 0;
        }
    }
    if (!(a.x > b.x - 0.6f && a.y > b.y - 0.6f && a.x < b.x + 0.6f && a.y < b.y + 0.6f)) return;
    setAlpha(*this, named("itemhint", n), 0);
    setAlpha(*this, named("hint", n), 1);
    punchScale(place, {.x = 1.f, .y = 1.f, .time = 1, .easetype = Ease::spring, .looptype = LoopType::none});
    btnfalse();
    ropereset();
    roopcounter = true;
}

void s5::ropereset() {
    move(need("rope"), {.x = 3.04f, .y = 3.89f, .time = 1, .easetype = Ease::linear,
                        .looptype = LoopType::none, .oncomplete = "itemsmovein",
                        .oncompletetarget = &gameObject()});
    itemmatch = false;
    voiceCue(*this);
}

void s5::hammermovein() {
    ++hammercounter;
    if (hammercounter <= 4)
        move(need("hammer"), {.x = 3.380175f, .y = -2.409531f, .time = 1, .easetype = Ease::spring,
                              .looptype = LoopType::none, .oncomplete = "hammerDg",
                              .oncompletetarget = &gameObject()});
    else
        move(need("hammer"), {.x = 5.94f, .time = 1, .easetype = Ease::linear, .looptype = LoopType::none,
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
    rotate(need("hammer"),
           {.z = 0.f, .time = 0.2f, .easetype = Ease::linear, .looptype = LoopType::pingPong});
    playSound(*this, "hammersound");
    invoke("stophammer", 2);
}

void s5::stophammer() {
    if (auto* a = need<AudioSource>("hammersound")) a->stop();
    GameObject* hammer = need("hammer");
    stop(hammer);
    if (hammer) hammer->transform().setLocalEulerAngles({0, 0, -17});
    hammermovein();
    voiceCue(*this);
}

SceneFinish::Finish s5::finish() const { return {.x = -1.23f, .y = -2.49f, .particles = {"starpar1"}, .showRating = true, .nextScene = "Scene4", .rateEventBeforeNext = true}; }

HH_LOOKUPS(s5, SceneFinish::finishLookups({"starpar1"}), voiceCues(), object("carparent"), object("rope"), object("arrparent"),
           objects("arr", 1, 4).with<ToolkitSprite>().with("PressButton"), sprite("arrcenter"),
           object("roopp").adds({"dg"}), objects("item", 1, 10).adds({"dg"}), sprites("itemhint", 1, 10),
           sprites("hint", 1, 10), object("hammer").with<BoxCollider>().adds({"dg"}), sound("hammersound"))
HH_MESSAGES(s5, roopmove, rooppDg, itemsmovein, itemDg, btntrue, btnfalse, machinedown, machineup, ropereset,
            hammermovein, hammerDg, backscene, stophammer, endscene, nexteffect, next)
HH_FIELDS(s5)

}  // namespace hh
