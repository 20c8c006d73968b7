#include "scenes/s2.h"

#include <string>

#include "flow/choreography.h"
#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"

namespace hh {

int32_t s2::counter = 0;

namespace {

std::string load(int n) { return "item" + std::to_string(n); }

// Wheels turn two turns forward per run and loop, so the spin never jumps.
void spin(const Script& s, const char* wheel) {
    tween::rotate(s.need(wheel), {.z = 1080.f, .speed = 1500.f, .easetype = Ease::linear, .looptype = LoopType::loop});
}

void enableCollider(const Script& s, const std::string& name, bool on) {
    if (auto* c = s.need<BoxCollider>(name)) c->setEnabled(on);
}

// The press button is reached by type name: this folder does not depend on touch/.
void enableButton(const Script& s, const char* name, bool on) {
    GameObject* o = s.need(name);
    if (!o) return;
    if (Component* b = o->getComponent("PressButton"))
        b->setEnabled(on);
    else
        s.missingComponent(name, "PressButton");
}

void reparent(const Script& s, const std::string& child, const char* parent) {
    GameObject* c = s.need(child);
    GameObject* p = s.need(parent);
    if (c && p) c->transform().setParent(&p->transform());
}

}  // namespace

void s2::start() {
    counter = 1;
    for (int n = 2; n <= 7; ++n) enableCollider(*this, load(n), false);
    enableCollider(*this, load(1), true);
    truckbtnfalse();
    backtruck();
}

void s2::truckbtnfalse() {
    enableButton(*this, "arr1", false);
    setAlpha(*this, "arr1", 0.5f);
}

void s2::backtruck() {
    spin(*this, "tr1");
    spin(*this, "tr2");
    tween::move(need("car"), {.x = 0.84f, .time = 3, .easetype = Ease::linear, .looptype = LoopType::none,
                              .islocal = false, .oncomplete = "carstop", .oncompletetarget = &gameObject()});
    playSound(*this, "trucksound");
}

void s2::carstop() {
    tween::stop(need("tr1"));
    tween::stop(need("tr2"));
    if (auto* a = need<AudioSource>("trucksound")) a->stop();
    truck();
}

void s2::truck() {
    spin(*this, "t1");
    spin(*this, "t2");
    tween::move(need("lift"), {.x = 4.172707f, .time = 2, .easetype = Ease::linear, .looptype = LoopType::none,
                               .islocal = false, .oncomplete = "truckstop", .oncompletetarget = &gameObject()});
    playSound(*this, "trucksound");
}

void s2::truckstop() {
    tween::pause(need("t1"));
    tween::pause(need("t2"));
    if (auto* a = need<AudioSource>("trucksound")) a->stop();
    voiceCue(*this);
    truckbtntrue();
}

void s2::truckbtntrue() {
    enableButton(*this, "arr1", true);
    setAlpha(*this, "arr1", 1);
    enableCollider(*this, load(counter), true);
    enableCollider(*this, "minipart1", true);
    attach(*this, need("arr1"), "ButtonEffect");
    voiceCue(*this);
}

void s2::truckdown() {
    tween::move(need("lift"), {.x = -2.3f, .speed = 2, .easetype = Ease::linear, .islocal = false});
    tyreResume();
}

void s2::truckup() {
    tween::stop(need("lift"));
    tyreStop();
}

void s2::tyreResume() {
    tween::resume(need("t1"));
    tween::resume(need("t2"));
}

void s2::tyreStop() {
    tween::pause(need("t1"));
    tween::pause(need("t2"));
}

void s2::backscene() {
    tween::move(need("part1"), {.x = 0.28f, .time = 0.5f, .easetype = Ease::linear, .islocal = true,
                                .oncomplete = "pick1", .oncompletetarget = &gameObject()});
}

void s2::pick1() {
    tween::rotate(need("minipart1"), {.z = 5.08f, .time = 0.5f, .easetype = Ease::linear, .islocal = false});
    tween::rotate(need("minipart2"), {.z = -11.72f, .time = 0.5f, .easetype = Ease::linear, .islocal = false,
                                      .oncomplete = "pushup", .oncompletetarget = &gameObject()});
}

void s2::pushup() {
    // The load rides up with the arm.
    reparent(*this, load(counter), "part1");
    tween::rotate(need("part1"), {.z = -70.48f, .time = 1, .easetype = Ease::linear, .islocal = false,
                                  .oncomplete = "outobj", .oncompletetarget = &gameObject()});
    voiceCue(*this);
}

void s2::outobj() {
    const int n = counter;
    reparent(*this, load(n), "Scene2");
    GameObject* item = need(load(n));
    tween::scale(item, {.x = 0.5f, .y = 0.5f, .time = 0.8f, .easetype = Ease::linear, .islocal = true});
    tween::rotate(item, {.z = -185.15f, .time = 0.8f, .easetype = Ease::linear, .islocal = true});
    // Loads 3 and 4 share a slot, and so do loads 5 to 7.
    float x = -1.435755f, y = 0.969f;
    if (n == 1) x = 0.9191507f, y = 1.582801f;
    else if (n == 2) x = 1.87f, y = 0.721348f;
    else if (n == 3 || n == 4) x = 0.4f, y = 0.721348f;
    tween::move(item, {.x = x, .y = y, .time = 1, .easetype = Ease::linear, .islocal = true,
                       .oncomplete = "resetpart", .oncompletetarget = &gameObject()});
    if (auto* sp = needOn<ToolkitSprite>(item)) sp->sortingOrder = 2;
}

void s2::resetpart() {
    const int c = ++counter;
    tween::rotate(need("minipart1"), {.z = 0.f, .time = 0.5f, .easetype = Ease::linear, .islocal = false});
    tween::rotate(need("minipart2"), {.z = 0.f, .time = 0.5f, .easetype = Ease::linear, .islocal = false});
    if (c == 3 || c == 4 || c == 5) {
        const int carried = c == 3 ? 2 : 4;
        for (int n = 1; n <= carried; ++n) reparent(*this, load(n), "car");
    }
    if (c == 3 || c == 5) {
        spin(*this, "tr1");
        spin(*this, "tr2");
        tween::move(need("car"), {.x = c == 3 ? 0.f : -1.67f, .time = 2, .easetype = Ease::linear, .islocal = false,
                                  .oncomplete = "carstop2", .oncompletetarget = &gameObject()});
        playSound(*this, "trucksound");
    }
    tween::rotate(need("part1"), {.z = 11.f, .time = 0.5f, .easetype = Ease::linear, .islocal = true,
                                  .oncomplete = c <= 7 ? "truckbtntrue" : "outtruck",
                                  .oncompletetarget = &gameObject()});
}

void s2::carstop2() {
    tween::stop(need("tr1"));
    tween::stop(need("tr2"));
    if (auto* a = need<AudioSource>("trucksound")) a->stop();
}

void s2::outtruck() {
    for (const char* w : {"tr1", "tr2", "t1", "t2"}) spin(*this, w);
    for (int n = 1; n <= 7; ++n) reparent(*this, load(n), "car");
    tween::move(need("lift"), {.x = -6.49f, .time = 2, .easetype = Ease::linear, .islocal = false,
                               .oncomplete = "", .oncompletetarget = &gameObject()});
    tween::move(need("car"), {.x = -6.51f, .time = 3, .easetype = Ease::linear, .islocal = false,
                              .oncomplete = "endscene", .oncompletetarget = &gameObject()});
    tween::move(need("arr1"), {.x = -5.15f, .time = 1, .easetype = Ease::linear, .islocal = false});
    playSound(*this, "trucksound");
    tyreResume();
}

SceneFinish::Finish s2::finish() const { return {.x = 3.775702f, .y = -0.8414562f, .particles = {"starpar1"}, .stopTruckSound = true, .nextScene = "Scene3"}; }

HH_MESSAGES(s2, backtruck, carstop, truck, truckstop, truckbtntrue, truckbtnfalse, truckdown, truckup, tyreResume,
            tyreStop, backscene, pick1, pushup, outobj, resetpart, carstop2, outtruck, showad, outobj2, endscene,
            nexteffect, next)
HH_FIELDS(s2)

}  // namespace hh
