/*
 * Runs the crane scene as a chain: each tween names the method that follows it, and the touch
 * rules in the second half call in when a drop lands. After the rope piece is fitted, itemsmovein,
 * itemDg, btntrue, update and ropereset form a loop run once for each of ten items; then
 * hammermovein, hammerDg, backscene and stophammer loop four times. itemcounter and hammercounter
 * end the loops, while itemmatch and roopcounter tell update and machineup whether the rope
 * carries a load or is going home.
 */
#include "scenes/s5.h"

#include <cmath>
#include <string>

#include "effects/calm_motion.h"
#include "flow/choreography.h"
#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "touch/collision_script.h"
#include "touch/dg.h"
#include "touch/drop_rules.h"
#include "touch/easy_touch.h"
#include "touch/press_button.h"
#include "touch/scene_registry.h"
#include "touch/stuck_hint.h"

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
// reached by type name.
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
    // Both counters are stepped before they are used, so 0 makes the first item item1 and the
    // first hammer call number 1.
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

// dg is attached once the piece has arrived, so it can't be dragged against the tween that brings
// it in.
void s5::rooppDg() {
    GameObject* roopp = need("roopp");
    attach(*this, roopp, "dg");
    attach(*this, roopp, "jellyeffect");
    voiceCue(*this);
}

// Entered from two sides: the drop rule for roopp calls it for item1, and after that the end of
// each ropereset does. The rope is at rest by then, so a released arrow may stop it again. The
// call after item10 makes n 11 and goes on to the exit.
void s5::itemsmovein() {
    roopcounter = false;
    const int n = ++itemcounter;
    if (n <= 10) {
        move(need(named("item", n)), {.x = -2.7f, .y = -2.575517f, .time = 1, .easetype = Ease::spring,
                                      .looptype = LoopType::none, .oncomplete = "itemDg",
                                      .oncompletetarget = &gameObject()});
        return;
    }
    // Rope and pad leave together, but one of them alone carries the completion; two would call
    // hammermovein twice and use up a strike.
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

// The rule that calls this takes its number from the item's name, this method from itemcounter;
// they agree because itemDg arms just the current item.
void s5::btntrue() {
    setPad(*this, true);
    setAlpha(*this, named("hint", itemcounter), 0.5f);
    itemmatch = true;
    voiceCue(*this);
}

void s5::btnfalse() { setPad(*this, false); }

// The request has a speed, not a time, so the rope runs at one rate however far off the limit is.
// One axis is set: arrow 3 gives x and leaves the height out. A number outside 1 to 4 starts no
// tween.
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
    // The tween now running may be the one from ropereset, whose completion brings the next item;
    // stopping it would leave the scene waiting.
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
    // Arrows 1 and 2 are measured on y, 3 and 4 on x. With arrow 4, a load at x 1.97 and a place
    // at 2, d is 0.03 and the rope stops; at 1.9 it runs on.
    if (easyArrow_ && easyTouch(engine())) {
        float d = easyArrow_ <= 2 ? b.y - a.y : b.x - a.x;
        if (std::fabs(d) < 0.05f) {
            stop(need("rope"));
            easyArrow_ = 0;
        }
    }
    // Tested each frame, so an item is taken even while an arrow is held. For a place at (1, 2), a
    // load at (1.5, 2.4) is taken, but one at (1.5, 2.7) is still too high.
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
    // Without this, update would find the same item in place on the next frame and start the
    // return again.
    itemmatch = false;
    voiceCue(*this);
}

// Reached when the pad has left and again after each strike. The fifth call, made by the fourth
// stophammer, sends the hammer off and ends the scene.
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

// The swing is an endless ping-pong of 0.2 seconds a stroke; stophammer ends it after 2 seconds,
// about ten strokes.
void s5::backscene() {
    rotate(need("hammer"),
           {.z = 0.f, .time = 0.2f, .easetype = Ease::linear, .looptype = LoopType::pingPong});
    playSound(*this, "hammersound");
    invoke("stophammer", 2);
}

void s5::stophammer() {
    if (auto* a = need<AudioSource>("hammersound")) a->stop();
    GameObject* hammer = need("hammer");
    // Stopped before the angle is set, or the tween could turn it again. The swing may be caught
    // at any angle, so the tilt is restored by hand.
    stop(hammer);
    if (hammer) hammer->transform().setLocalEulerAngles({0, 0, -17});
    hammermovein();
    voiceCue(*this);
}

SceneFinish::Finish s5::finish() const { return {.x = -1.23f, .y = -2.49f, .particles = {"starpar1"}, .showRating = true, .nextScene = engine().sceneAfter("Scene5"), .rateEventBeforeNext = true}; }

HH_LOOKUPS(s5, SceneFinish::finishLookups({"starpar1"}), voiceCues(), object("carparent"), object("rope"), object("arrparent"),
           objects("arr", 1, 4).with<ToolkitSprite>().with("PressButton"), sprite("arrcenter"),
           object("roopp").adds({"dg"}), objects("item", 1, 10).adds({"dg"}), sprites("itemhint", 1, 10),
           sprites("hint", 1, 10), object("hammer").with<BoxCollider>().adds({"dg"}), sound("hammersound"))
HH_MESSAGES(s5, roopmove, rooppDg, itemsmovein, itemDg, btntrue, btnfalse, machinedown, machineup, ropereset,
            hammermovein, hammerDg, backscene, stophammer, endscene, nexteffect, next)
HH_FIELDS(s5)

// ---- the rope, the items and the hammer in the child's hand ----------------------

namespace {
using namespace drop;

// numberedName gives 0 for a name that doesn't fit, so the tests fall through. The hammer's marker
// follows ArrowCheck: at 2 it is dr2, past 4 there is none.
std::vector<DragHint> hints(const dg& item) {
    const std::string& name = item.gameObject().name();
    if (int n = numberedName(name, "item", 1, 10)) return {{numbered("itemhint", n), 0.5f}};
    if (name == "roopp") return {{"roophint", 0.7f}};
    if (name == "hammer" && CollisionScript::ArrowCheck <= 4) return {{numbered("dr", CollisionScript::ArrowCheck), 1}};
    return {};
}

void press(dg& item) {
    setOrder(item, &item.gameObject(), 50);
    item.showHints();
}

void release(dg& item) {
    const std::string& name = item.gameObject().name();
    setOrder(item, &item.gameObject(), item.Sortorder);
    if (int n = numberedName(name, "item", 1, 10)) setAlpha(item, numbered("itemhint", n), 0);
    if (name == "roopp") setAlpha(item, "roophint", 0);
    // All four are cleared, as ArrowCheck may have moved on since the press that lit one of them.
    if (name == "hammer")
        for (int n = 1; n <= 4; ++n) setAlpha(item, numbered("dr", n), 0);
}

// An item onto the hook, the rope piece onto the crane.
void rules(dg& item) {
    const std::string& name = item.gameObject().name();
    // itemhint plays two parts: a faint ghost while the item is dragged, then, at full alpha, the
    // load on the hook whose position update measures. So the dragged sprite is hidden, not moved
    // there.
    if (int n = numberedName(name, "item", 1, 10)) {
        if (near(item, numbered("item", n), numbered("itemhint", n))) {
            setAlpha(item, numbered("item", n), 0);
            setAlpha(item, numbered("itemhint", n), 1);
            disarm(item);
            playParticles(item, "fixpar1");
            callScene(item, "Scene5", "btntrue");
        }
    }
    if (name == "roopp" && near(item, "roopp", "roophint")) {
        setAlpha(item, "roopp", 0);
        setAlpha(item, "roophint", 1);
        // Disarmed before the call: a second itemsmovein from the same drop would step itemcounter
        // again and pass over item1.
        disarm(item);
        punch(item, "roophint");
        callScene(item, "Scene5", "itemsmovein");
    }
}

// Autoplay: the rope and the items to their ghosts, the hammer to the nail
// spot that reacts.
bool target(const PlayView& view, const GameObject& item, Vec2& to, bool& scribble) {
    scribble = false;
    const std::string& name = item.name();
    if (name == "roopp") {
        to = view.where("roophint");
        return true;
    }
    if (int n = numberedName(name, "item", 1, 1000000000)) {
        to = view.where("itemhint" + std::to_string(n));
        return true;
    }
    if (name == "hammer") {
        // A spot is live while its collider is a trigger. The first live one is the goal; with
        // none, the hammer gets no target.
        for (int k = 1; k <= 4; ++k) {
            GameObject* spot = view.find("hrcol" + std::to_string(k));
            auto* box = spot ? spot->getComponent<BoxCollider>() : nullptr;
            if (box && box->isTrigger) {
                Vec3 p = spot->transform().position();
                to = {p.x, p.y};
                return true;
            }
        }
    }
    return false;
}

// Autoplay on the crane's pad: steers the hooked item over its place.
bool steer(const PlayView& view, std::string& arrow, int& item) {
    // The pad is on (an arrow that is held is still on).
    GameObject* pad = view.visible("arr1");
    // setPad switches the four arrows together, so arr1 answers for the whole pad.
    auto* button = pad ? pad->getComponent<PressButton>() : nullptr;
    if (!button || !button->enabled()) return false;
    for (int n = 1; n <= 10; ++n) {
        // Dragging an item lights its itemhint too, so the hook counts as loaded when the item's
        // own sprite is hidden as well.
        std::string hook = "itemhint" + std::to_string(n), place = "hint" + std::to_string(n);
        // The hooked item shows on the rope; its place shows as a ghost.
        if (!view.shown(hook) || !view.find(place) || view.shown("item" + std::to_string(n))) continue;
        Vec2 a = view.where(hook), b = view.where(place);
        // Sideways first, then height. From a hook at (3, 3.9) to a place at (1, 1), dx is -2 and
        // picks arr3; once dx is within 0.3, dy of -2.9 picks arr1. 0.3 is half of what update
        // allows.
        float dx = b.x - a.x, dy = b.y - a.y;
        // Its place takes it anywhere within a hand's width; aim for the middle.
        if (std::fabs(dx) >= 0.3f) arrow = dx > 0 ? "arr4" : "arr3";
        else if (std::fabs(dy) >= 0.3f) arrow = dy > 0 ? "arr2" : "arr1";
        else return false;
        item = n;
        return true;
    }
    return false;
}
}  // namespace

HH_SCENE(s5, {.name = "Scene5", .press = press, .drop = rules, .release = release, .hints = hints,
              .plan = PlayPlan::drag, .target = target, .steer = steer})
HH_MORE_LOOKUPS(dg, s5, object("Scene5").in("Scene5"), sprites("item", 1, 10).in("Scene5"),
                sprites("itemhint", 1, 10).in("Scene5"), sprite("roopp").in("Scene5").on("roopp"),
                sprite("roophint").in("Scene5"), sprites("dr", 1, 4).in("Scene5").on("hammer"),
                particles("fixpar1").in("Scene5"))
HH_MORE_LOOKUPS(StuckHint, s5, object("Scene5").in("Scene5"), sprites("itemhint", 1, 10).in("Scene5"),
                sprite("roophint").in("Scene5"), sprites("dr", 1, 4).in("Scene5"))
// The hammer striking a nail spot; each spot shows its nail and holds the
// ring around it as first child.
HH_MORE_LOOKUPS(CollisionScript, s5, object("Scene5").in("Scene5"),
                components<BoxCollider>("hrcol", 1, 4).in("Scene5"), objects("ring", 1, 4).in("Scene5"),
                sprites("dr", 1, 4).in("Scene5"))

}  // namespace hh
