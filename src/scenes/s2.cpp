/*
 * Plays Scene2 from the lorry's arrival to its departure. start leads through backtruck, carstop,
 * truck and truckstop to truckbtntrue, which opens a round for one load. The gripper's contact
 * then runs backscene, pick1, pushup, outobj and resetpart, and resetpart either opens the next
 * round or, after load seven, calls outtruck. The steps share the static counter, which names the
 * current load. Steps are linked by method names in oncomplete, so renaming a method breaks the
 * chain unless its string and the message list change too.
 */
#include "scenes/s2.h"

#include <string>

#include "flow/choreography.h"
#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "touch/collision_script.h"
#include "touch/easy_touch.h"
#include "touch/press_button.h"
#include "touch/scene_counters.h"
#include "touch/scene_registry.h"
#include "touch/stuck_hint.h"

namespace hh {

// Static, so it outlives the scene object; start sets it back to 1 for each play.
int32_t s2::counter = 0;

void s2::shareCounters() { SceneCounters::share("s2.counter", counter); }

namespace {

// need() has already named a missing object; the tween call would only
// report it a second time.
void move(GameObject* o, const TweenRequest& r) { if (o) tween::move(o, r); }
void rotate(GameObject* o, const TweenRequest& r) { if (o) tween::rotate(o, r); }
void scale(GameObject* o, const TweenRequest& r) { if (o) tween::scale(o, r); }
void stop(GameObject* o) { if (o) tween::stop(o); }
void pause(GameObject* o) { if (o) tween::pause(o); }
void resume(GameObject* o) { if (o) tween::resume(o); }

std::string load(int n) { return "item" + std::to_string(n); }

// Wheels turn two turns forward per run and loop, so the spin never jumps.
void spin(const Script& s, const char* wheel) {
    rotate(s.need(wheel),
           {.z = 1080.f, .speed = 1500.f, .easetype = Ease::linear, .looptype = LoopType::loop});
}

void enableCollider(const Script& s, const std::string& name, bool on) {
    // A missing collider is skipped and the step goes on.
    if (auto* c = s.need<BoxCollider>(name)) c->setEnabled(on);
}

// Switches the arrow on or off and shows it so. The press button is reached
// by type name: this folder does not depend on touch/.
void setArrow(const Script& s, GameObject* arrow, bool on) {
    // The caller got the arrow from need(), which has already reported a missing one.
    if (!arrow) return;
    if (Component* b = arrow->getComponent("PressButton"))
        b->setEnabled(on);
    else
        s.missingComponent(arrow->name(), "PressButton");
    if (auto* sp = s.needOn<ToolkitSprite>(arrow)) sp->setColor(white(on ? 1.f : 0.5f));
}

// Keeps the world pose, so a load rides along from where it is.
void reparent(const Script& s, const std::string& child, GameObject* parent) {
    GameObject* c = s.need(child);
    if (c && parent) c->transform().setParent(&parent->transform());
}

}  // namespace

void s2::start() {
    shareCounters();
    counter = 1;
    // Loads 2 to 7 cannot be touched until truckbtntrue switches on the collider of the one whose
    // turn it is.
    for (int n = 2; n <= 7; ++n) enableCollider(*this, load(n), false);
    enableCollider(*this, load(1), true);
    // The arrow stays off while the lorry and then the loader drive in; truckstop ends that wait
    // through truckbtntrue.
    truckbtnfalse();
    backtruck();
}

void s2::truckbtnfalse() { setArrow(*this, need("arr1"), false); }

void s2::backtruck() {
    spin(*this, "tr1");
    spin(*this, "tr2");
    move(need("car"), {.x = 0.84f, .time = 3, .easetype = Ease::linear, .looptype = LoopType::none,
                       .islocal = false, .oncomplete = "carstop", .oncompletetarget = &gameObject()});
    playSound(*this, "trucksound");
}

// The wheel spins loop without end, so they have to be stopped by hand once the car's move is
// over. Only then does the loader start, with the same sound.
void s2::carstop() {
    stop(need("tr1"));
    stop(need("tr2"));
    if (auto* a = need<AudioSource>("trucksound")) a->stop();
    truck();
}

void s2::truck() {
    spin(*this, "t1");
    spin(*this, "t2");
    move(need("lift"), {.x = 4.172707f, .time = 2, .easetype = Ease::linear, .looptype = LoopType::none,
                        .islocal = false, .oncomplete = "truckstop", .oncompletetarget = &gameObject()});
    playSound(*this, "trucksound");
}

// The loader's wheels are paused rather than stopped: tyreResume wakes these same tweens at the
// next press, and after a stop there would be nothing left to resume.
void s2::truckstop() {
    pause(need("t1"));
    pause(need("t2"));
    if (auto* a = need<AudioSource>("trucksound")) a->stop();
    voiceCue(*this);
    truckbtntrue();
}

// Opens a round. It is reached from truckstop for the first load and from resetpart for the later
// ones, when counter already names the next load: after load 1 it is 2, so the collider of "item2"
// goes on.
void s2::truckbtntrue() {
    GameObject* arrow = need("arr1");
    setArrow(*this, arrow, true);
    enableCollider(*this, load(counter), true);
    enableCollider(*this, "minipart1", true);
    if (arrow) attach(*this, arrow, "ButtonEffect");
    voiceCue(*this);
}

// Uses speed, not time, so the loader keeps one pace wherever the last release left it. The whole
// way from 4.17 to -2.3 is about 6.47 units, or 3.2 seconds at 2 units per second. The move names
// no completion, because the gripper's contact carries the chain on.
void s2::truckdown() {
    move(need("lift"), {.x = -2.3f, .speed = 2, .easetype = Ease::linear, .islocal = false});
    tyreResume();
}

void s2::truckup() {
    // Easy touch: a tap sets the loader going; the gripper's contact stops it.
    if (easyTouch(engine())) return;
    // Ends the move for good; the next truckdown starts a new one from the place reached.
    stop(need("lift"));
    tyreStop();
}

void s2::tyreResume() {
    resume(need("t1"));
    resume(need("t2"));
}

void s2::tyreStop() {
    pause(need("t1"));
    pause(need("t2"));
}

void s2::backscene() {
    move(need("part1"), {.x = 0.28f, .time = 0.5f, .easetype = Ease::linear, .islocal = true,
                         .oncomplete = "pick1", .oncompletetarget = &gameObject()});
}

void s2::pick1() {
    rotate(need("minipart1"), {.z = 5.08f, .time = 0.5f, .easetype = Ease::linear, .islocal = false});
    // Both gripper halves turn for the same half second, but only this one names a completion, so
    // pushup runs once.
    rotate(need("minipart2"), {.z = -11.72f, .time = 0.5f, .easetype = Ease::linear, .islocal = false,
                               .oncomplete = "pushup", .oncompletetarget = &gameObject()});
}

void s2::pushup() {
    // The load rides up with the arm.
    GameObject* arm = need("part1");
    reparent(*this, load(counter), arm);
    rotate(arm, {.z = -70.48f, .time = 1, .easetype = Ease::linear, .islocal = false,
                 .oncomplete = "outobj", .oncompletetarget = &gameObject()});
    voiceCue(*this);
}

void s2::outobj() {
    const int n = counter;
    GameObject* item = need(load(n));
    // Without the item the chain ends here, since no tween is left to call resetpart.
    if (!item) return;
    // Takes the load off the arm, which swings back in resetpart and would carry it along. The
    // local targets below are then measured from this scene object.
    item->transform().setParent(&transform());
    // Shrinking and turning take 0.8 seconds and the move takes 1, so both are over when the
    // move's completion calls resetpart.
    scale(item, {.x = 0.5f, .y = 0.5f, .time = 0.8f, .easetype = Ease::linear, .islocal = true});
    rotate(item, {.z = -185.15f, .time = 0.8f, .easetype = Ease::linear, .islocal = true});
    // Loads 3 and 4 share a slot, and so do loads 5 to 7.
    float x = -1.435755f, y = 0.969f;
    // Loads 5 to 7 match no case and keep the values above.
    if (n == 1) x = 0.9191507f, y = 1.582801f;
    else if (n == 2) x = 1.87f, y = 0.721348f;
    else if (n == 3 || n == 4) x = 0.4f, y = 0.721348f;
    move(item, {.x = x, .y = y, .time = 1, .easetype = Ease::linear, .islocal = true,
                .oncomplete = "resetpart", .oncompletetarget = &gameObject()});
    if (auto* sp = needOn<ToolkitSprite>(item)) sp->sortingOrder = 2;
}

void s2::resetpart() {
    // From here c is the number of the next load, so c - 1 loads have been placed. It is 2 after
    // the first load and 8 after the last.
    const int c = ++counter;
    rotate(need("minipart1"), {.z = 0.f, .time = 0.5f, .easetype = Ease::linear, .islocal = false});
    rotate(need("minipart2"), {.z = 0.f, .time = 0.5f, .easetype = Ease::linear, .islocal = false});
    GameObject* car = c >= 3 && c <= 5 ? need("car") : nullptr;
    // Loads must hang on the car before it moves, or they would stay behind. With c = 3 it takes
    // loads 1 and 2, with c = 5 loads 1 to 4.
    if (car) {
        const int carried = c == 3 ? 2 : 4;
        for (int n = 1; n <= carried; ++n) reparent(*this, load(n), car);
    }
    // The lorry moves up twice to make room: to x = 0 after two loads and to -1.67 after four.
    if (c == 3 || c == 5) {
        spin(*this, "tr1");
        spin(*this, "tr2");
        move(car, {.x = c == 3 ? 0.f : -1.67f, .time = 2, .easetype = Ease::linear, .islocal = false,
                   .oncomplete = "carstop2", .oncompletetarget = &gameObject()});
        playSound(*this, "trucksound");
    }
    // The arm's return, not the car's drive, continues the chain. It takes 0.5 seconds against the
    // car's 2, so the arrow can be live again while the lorry is still rolling. With c up to 7 a
    // load is left; with c = 8 the lorry leaves.
    rotate(need("part1"), {.z = 11.f, .time = 0.5f, .easetype = Ease::linear, .islocal = true,
                           .oncomplete = c <= 7 ? "truckbtntrue" : "outtruck",
                           .oncompletetarget = &gameObject()});
}

// Unlike carstop this starts nothing further, because resetpart has already handed the chain to
// the arm.
void s2::carstop2() {
    stop(need("tr1"));
    stop(need("tr2"));
    if (auto* a = need<AudioSource>("trucksound")) a->stop();
}

void s2::outtruck() {
    for (const char* w : {"tr1", "tr2", "t1", "t2"}) spin(*this, w);
    GameObject* car = need("car");
    // Loads 5 to 7 were left on the scene object by outobj, so all seven are hung on the car
    // before it drives off.
    for (int n = 1; n <= 7; ++n) reparent(*this, load(n), car);
    move(need("lift"), {.x = -6.49f, .time = 2, .easetype = Ease::linear, .islocal = false,
                        .oncomplete = "", .oncompletetarget = &gameObject()});
    // The car's 3 seconds outlast the loader's 2, so endscene hangs on the car and comes once both
    // are gone.
    move(car, {.x = -6.51f, .time = 3, .easetype = Ease::linear, .islocal = false,
               .oncomplete = "endscene", .oncompletetarget = &gameObject()});
    move(need("arr1"), {.x = -5.15f, .time = 1, .easetype = Ease::linear, .islocal = false});
    playSound(*this, "trucksound");
    tyreResume();
}

// outtruck starts the truck sound and no later step here stops it, hence stopTruckSound.
SceneFinish::Finish s2::finish() const { return {.x = 3.775702f, .y = -0.8414562f, .particles = {"starpar1"}, .stopTruckSound = true, .nextScene = engine().sceneAfter("Scene2")}; }

// These are the names the methods above look up; keep the list in step with their need() calls.
HH_LOOKUPS(s2, SceneFinish::finishLookups({"starpar1"}, true), voiceCues(), sound("trucksound"),
           objects("item", 1, 7).with<BoxCollider, ToolkitSprite>(), object("arr1").with<ToolkitSprite>().with("PressButton"),
           object("car"), object("lift"), object("part1"), component<BoxCollider>("minipart1"), object("minipart2"),
           object("tr1"), object("tr2"), object("t1"), object("t2"))
HH_MESSAGES(s2, backtruck, carstop, truck, truckstop, truckbtntrue, truckbtnfalse, truckdown, truckup,
            tyreResume, tyreStop, backscene, pick1, pushup, outobj, resetpart, carstop2, outtruck, showad,
            outobj2, endscene, nexteffect, next)
HH_FIELDS(s2)

// Autoplay holds the loader's arrow until the gripper touches each load.
HH_SCENE(s2, {.name = "Scene2", .plan = PlayPlan::hold})
HH_MORE_LOOKUPS(StuckHint, s2, object("Scene2").in("Scene2"))
// The loader's gripper ("minipart1") touching its load.
HH_MORE_LOOKUPS(CollisionScript, s2, object("Scene2").in("Scene2"), object("t1").in("Scene2"),
                object("t2").in("Scene2"), object("lift").in("Scene2"),
                object("arr1").with<ToolkitSprite, PressButton>().in("Scene2"),
                sound("trucksound").in("Scene2"), voiceCues().in("Scene2"), sprites("dr", 1, 7).in("Scene2"))

}  // namespace hh
