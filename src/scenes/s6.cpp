/*
 * Plays the closing stage: the light switch brings in the paint box, the brush is dipped once and
 * paints two walls, nine trays bring decorations, and the house is stored as the home and retry
 * buttons appear. Tween completions lead from step to step, and the touch rules call paintmove,
 * moveitem and butonsout when a stroke or drop succeeds. Both halves share PaintCounter, whose
 * parity separates dipping from painting, and the GameManager flags a1 and a2 for finished walls.
 * HouseInHand receives the chosen paint, and keepTheHouse adds the positions of the decorations.
 */
#include "scenes/s6.h"

#include <algorithm>
#include <string>

#include "ads/mob_ads_network.h"
#include "effects/calm_motion.h"
#include "flow/choreography.h"
#include "flow/game_manager.h"
#include "flow/houses.h"
#include "platform/input/touch_area.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "scenes/closing_buttons.h"
#include "touch/dg.h"
#include "touch/drop_rules.h"
#include "touch/paint_pots.h"
#include "touch/scene_counters.h"
#include "touch/scene_registry.h"
#include "touch/stuck_hint.h"

namespace hh {

// Goes 0, 1, 2 and stays at 2: odd while the brush must be dipped, 2 while it paints. It is
// static, so start has to reset it for each visit.
int32_t s6::PaintCounter = 0;
int32_t s6::dgcounter = 0;

void s6::shareCounters() { SceneCounters::share("s6.PaintCounter", PaintCounter); }

SceneFinish::Finish s6::finish() const { return {.x = 8.91f, .y = -1.14f, .particles = {"starpar1"}, .nextScene = engine().sceneAfter("Scene6")}; }

namespace {
constexpr float kTrayIn = -4.031732f;
constexpr float kTrayOut = -5.87f;

std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// The component is removed, not switched off, because stopbtn adds a new one and a button must not
// end up with two boxes.
void removeCollider(const Script& s, GameObject* obj) {
    if (auto* c = s.needOn<BoxCollider>(obj)) s.engine().removeComponent(c);
}

// The final buttons get their collider back only when they become live,
// sized to the sprite they show and never below a finger's size.
void addSpriteCollider(const Script& s, GameObject* obj) {
    if (!obj) return;
    auto* box = obj->addComponent<BoxCollider>();
    Vec2 size{1, 1};
    if (auto* sprite = s.needOn<ToolkitSprite>(obj))
        if (const SpriteDef* d = sprite->def()) size = d->size;
    // Each side is raised by itself: with a minimum of 0.8, a sprite of 1.2 by 0.5 gets a box of
    // 1.2 by 0.8. Without a sprite definition the size starts from 1 by 1.
    if (Camera* cam = s.engine().mainCamera()) {
        float side = minimumTouchSide(*cam);
        size = {std::max(size.x, side), std::max(size.y, side)};
    }
    box->size = {size.x, size.y, 0.2f};
}
}  // namespace

void s6::setButtonEnabled(GameObject* obj, bool on) {
    if (!obj) return;
    if (Component* button = obj->getComponent("PressButton"))
        button->setEnabled(on);
    else
        missingComponent(obj->name(), "PressButton");
}

void s6::awake() { adBreakCheckInternet(*this); }

void s6::start() {
    shareCounters();
    adBreakStart(*this);
    for (const char* name : {"home", "retry"}) {
        GameObject* button = need(name);
        removeCollider(*this, button);
        setButtonEnabled(button, false);
    }
    btncounter = 0;
    value = 0;
    // Static like PaintCounter: an odd value left from an earlier visit would send a pair of trays
    // away after a single drop.
    dgcounter = 0;
    // The flags outlive the scene; a replay must paint both walls again.
    GameManager::Instance()->a1 = false;
    GameManager::Instance()->a2 = false;
    PaintCounter = 0;
    voiceCue(*this);
}

void s6::update() {
    adBreakUpdate(*this, [this] {
        decor::move(need("carparent"), {.x = -21.28f, .time = 25, .easetype = Ease::linear,
                                        .looptype = LoopType::loop, .islocal = true});
        // Circles 1, 4 and 6 turn against 2, 3 and 5. 1080 degrees is three whole turns, so a loop
        // ends at the angle where it began.
        for (int k = 1; k <= 6; ++k) {
            bool forward = k == 1 || k == 4 || k == 6;
            decor::rotate(need(numbered("circle", k)), {.z = forward ? 1080.f : -1080.f, .speed = 100,
                                                        .easetype = Ease::linear, .looptype = LoopType::loop});
        }
    });
    // On the dipping leg the hint arrow stands over the pot nearest the brush.
    if (PaintCounter % 2 != 0)
        if (GameObject* brush = find("paint"))
            if (GameObject* arrow = find("dr1"))
                if (GameObject* pot = find(paintpots::name(paintpots::nearest(*this, brush->transform().position())))) {
                    Vec3 a = arrow->transform().position();
                    arrow->transform().setPosition({pot->transform().position().x, a.y, a.z});
                }
}

void s6::lighton() {
    // btn without a number is the light switch; btn1 to btn9 are the trays.
    GameObject* sw = need("btn");
    if (auto* sprite = needOn<ToolkitSprite>(sw)) {
        int id = sprite->getSpriteIdByName("light off b");
        if (id < 0)
            log().error("s6: sprite light off b missing from the collection of btn");
        else
            sprite->setSpriteId(id);
    }
    setButtonEnabled(sw, false);
    setAlpha(*this, "Arrow2", 0);
    setAlpha(*this, "black", 0);
    setAlpha(*this, "lite1", 1);
    setAlpha(*this, "lite2", 1);
    tween::move(need("painbox"), {.x = -1.29f, .y = -2.282735f, .time = 1, .easetype = Ease::spring,
                                  .oncomplete = "paintmove", .oncompletetarget = &gameObject()});
}

// The brush comes back here when the paint box has arrived, after the dip and after each finished
// wall. The walls may be done in either order; the trays wait until both flags are set.
void s6::paintmove() {
    GameManager* gm = GameManager::Instance();
    if (gm->a1 && gm->a2) {
        // The brush's tween alone carries the completion, as a second butonsin would bring in more
        // trays too early.
        tween::move(need("paint"), {.x = 6.06f, .time = 1, .easetype = Ease::linear,
                                    .oncomplete = "butonsin", .oncompletetarget = &gameObject()});
        tween::move(need("painbox"), {.y = -4.3f, .time = 1, .easetype = Ease::linear});
        return;
    }
    tween::move(need("paint"), {.x = 1.5f, .y = -2.44584f, .time = 1, .easetype = Ease::spring,
                                .oncomplete = "PaintDg", .oncompletetarget = &gameObject()});
    voiceCue(*this);
}

void s6::PaintDg() {
    // The first arrival, 0 to 1, opens the pots; the return from the dip, 1 to 2, opens the walls.
    // Going on to 3 after the first wall would be odd and ask for another dip.
    if (PaintCounter != 2) ++PaintCounter;  // dipped once, then it paints both walls
    paintDg();
}

// Differs from PaintDg by one capital: this one arms the brush without counting. Both are listed
// as messages, so the case of the name decides which runs.
void s6::paintDg() {
    GameObject* brush = need("paint");
    attach(*this, brush, "dg");  // also gives back the collider the drop rules took away
    attach(*this, brush, "jellyeffect");
    voiceCue(*this);
}

void s6::moveitem() {
    tween::move(need("paint"), {.y = -1.84f, .time = 0.5f, .easetype = Ease::spring,
                                .oncomplete = "paintmove", .oncompletetarget = &gameObject()});
}

// Brings trays in twos: the first call takes btn1 and btn2 and leaves btncounter at 2, the fourth
// takes btn7 and btn8, and the fifth finds a = 9 and brings btn9 alone. The second tray of a pair
// starts later and carries the completion, so btndg runs when both are in.
void s6::butonsin() {
    int a = ++btncounter;
    if (a > 8) {
        tween::move(need(numbered("btn", a)), {.x = kTrayIn, .time = 1, .easetype = Ease::spring,
                                               .oncomplete = "btndg", .oncompletetarget = &gameObject()});
        return;
    }
    tween::move(need(numbered("btn", a)), {.x = kTrayIn, .time = 1, .easetype = Ease::spring});
    ++btncounter;
    tween::move(need(numbered("btn", a + 1)), {.x = kTrayIn, .time = 1, .delay = 0.2f, .easetype = Ease::spring,
                                               .oncomplete = "btndg", .oncompletetarget = &gameObject()});
}

void s6::btndg() {
    // The lower number of the pair: with btn3 and btn4 in, btncounter is 4 and value 3. butonsout
    // sends the same two away.
    value = btncounter - 1;
    // The ninth tray comes alone: "item8" is already placed and hidden, and
    // arming it again would let an invisible item end the stage early.
    if (btncounter % 2 == 0) {
        attach(*this, need(numbered("item", value)), "dg");
        attach(*this, need(numbered("btn", value)), "jellyeffect");
    }
    attach(*this, need(numbered("item", btncounter)), "dg");
    attach(*this, need(numbered("btn", btncounter)), "jellyeffect");
    voiceCue(*this);
}

// Called for each item placed. The first of a pair makes dgcounter odd and both trays stay; the
// second makes it even and they leave, the later one calling butonsin.
void s6::butonsout() {
    ++dgcounter;
    if (dgcounter % 2 == 0) {
        tween::move(need(numbered("btn", value)), {.x = kTrayOut, .time = 1, .easetype = Ease::spring});
        tween::move(need(numbered("btn", btncounter)), {.x = kTrayOut, .time = 1, .delay = 0.2f,
                                                        .easetype = Ease::spring, .oncomplete = "butonsin",
                                                        .oncompletetarget = &gameObject()});
    }
    // The ninth drop is odd, so the pair branch is skipped and this one leads to the finale. At
    // the eighth, btncounter is still 8.
    if (btncounter == 9)
        tween::move(need("btn9"), {.x = kTrayOut, .time = 1, .delay = 0.2f, .easetype = Ease::spring,
                                   .oncomplete = "finalbuttons", .oncompletetarget = &gameObject()});
    voiceCue(*this);
}

void s6::finalbuttons() {
    // A guard: an item still armed here could be dragged during the finale.
    if (GameObject* item8 = need("item8"))
        if (Component* d = item8->getComponent("dg")) {
            engine().removeComponent(d);
            if (auto* box = item8->getComponent<BoxCollider>()) engine().removeComponent(box);
        }
    tween::scale(need("circle1"), {.x = 1, .y = 1, .time = 0.5f, .easetype = Ease::spring});
    // The delay equals circle1's duration, so circle3 grows once circle1 is done, and its end
    // leads on to the buttons.
    tween::scale(need("circle3"), {.x = 1, .y = 1, .time = 0.5f, .delay = 0.5f, .easetype = Ease::spring,
                                   .oncomplete = "scalebtns", .oncompletetarget = &gameObject()});
    voiceCue(*this);
}

void s6::scalebtns() {
    tween::scale(need("home"), {.x = 1, .y = 1, .time = 0.5f, .easetype = Ease::spring,
                                .oncomplete = "retrysscale", .oncompletetarget = &gameObject()});
}

void s6::retrysscale() {
    tween::scale(need("retry"), {.x = 1, .y = 1, .time = 0.5f, .easetype = Ease::spring,
                                 .oncomplete = "stopbtn", .oncompletetarget = &gameObject()});
    voiceCue(*this);
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->showBanner();
    keepTheHouse();
}

// As the banner shows, the house is finished: kept as the child built it,
// the decorations where they stand on the house front.
void s6::keepTheHouse() {
    // Works on a copy, so HouseInHand keeps its own values. With housefront missing, the house is
    // still kept, with the decorations the copy came with.
    House h = HouseInHand::house;
    GameObject* front = need("housefront");
    if (front) {
        Vec3 c = front->transform().position();
        for (int k = 1; k <= 9; ++k)
            if (GameObject* placed = need(numbered("hint", k))) {
                Vec3 p = placed->transform().position();
                // Stored relative to the house front, in slot k - 1: with the front at x 2 and
                // hint3 at x 2.5, slot 2 gets x 0.5.
                h.decorations[static_cast<size_t>(k - 1)] = {p.x - c.x, p.y - c.y};
            }
    }
    keepHouse(engine(), h);
}

void s6::stopbtn() {
    if (GameObject* icon = IconAdCanvas.get())
        icon->setActive(true);
    else
        log().error("s6: IconAdCanvas is not set");
    voiceCue(*this);
    // Undoes what start did to both buttons. endscene comes after the loop, so they are live
    // before the finish begins.
    for (const char* name : {"home", "retry"}) {
        GameObject* obj = need(name);
        setButtonEnabled(obj, true);
        addSpriteCollider(*this, obj);
        attach(*this, obj, "ButtonEffect");
    }
    endscene();
}

void s6::home() { leaveFinale(engine(), "Scene1"); }

void s6::retry() { leaveFinale(engine(), "Scene2"); }

HH_LOOKUPS(s6, SceneFinish::finishLookups({"starpar1"}), voiceCues(), object("carparent"), objects("circle", 1, 6),
           object("btn").with<ToolkitSprite>().with("PressButton"), sprite("Arrow2"), sprite("black"), sprite("lite1"),
           sprite("lite2"), object("painbox"), object("paint").adds({"dg"}), objects("btn", 1, 9),
           objects("item", 1, 9).adds({"dg"}), object("housefront"), objects("hint", 1, 9), object("dr1"), objects("Bucket", 1, 4), object("home").with("PressButton"), object("retry").with("PressButton"))
HH_MESSAGES(s6, lighton, paintmove, PaintDg, moveitem, butonsin, btndg, butonsout, finalbuttons, scalebtns,
            retrysscale, stopbtn, home, retry, paintDg, rateus, rateusscale, endscene, nexteffect, next)
HH_FIELDS(s6, isOk, Obj, bar, LoadingAd, Loading, IconAdCanvas)

// ---- the brush and the trays in the child's hand ---------------------------------

namespace {
using namespace drop;

std::vector<DragHint> hints(const dg& item) {
    const std::string& name = item.gameObject().name();
    if (name == "paint") {
        if (odd(counter("s6.PaintCounter"))) return {{"dr1", 1}};
        // Both wall markers are lit, as either wall may be painted first.
        return {{"dr2", 1}, {"dr3", 1}};
    }
    if (int n = numberedName(name, "item", 1, 9)) return {{numbered("hint", n), 0.5f}};
    return {};
}

void press(dg& item) {
    GameObject* self = &item.gameObject();
    if (self->name() == "paint") brushOrders(item, *self);
    item.showHints();
    if (int n = numberedName(self->name(), "item", 1, 9)) {
        setOrder(item, self, 35);
        // The item is a child of its tray, so the tray's tween is paused while the item is held;
        // otherwise it would move the item under the finger. release resumes it.
        if (Transform* p = item.transform().parent()) tween::pause(&p->gameObject());
        item.transform().setLocalScale(n == 9 ? Vec3{1, 1, 0} : Vec3{0.5f, 0.5f, 0});
    }
}

void release(dg& item) {
    GameObject* self = &item.gameObject();
    const std::string& name = self->name();
    if (name == "paint") {
        brushOrders(item, *self);
        if (odd(counter("s6.PaintCounter"))) {
            setAlpha(item, "dr1", 0);
        } else {
            setAlpha(item, "dr2", 0);
            setAlpha(item, "dr3", 0);
        }
    }
    item.transform().setLocalScale(item.scale);
    if (int n = numberedName(name, "item", 1, 9)) {
        setOrder(item, self, item.Sortorder);
        setAlpha(item, numbered("hint", n), 0);
        if (Transform* p = item.transform().parent()) tween::resume(&p->gameObject());
    }
}

// The brush: dipped in a pot on the paint box (odd counter), then over each
// wall until it is done, in that pot's paint; the trays onto their places.
void rules(dg& item) {
    const std::string& name = item.gameObject().name();
    GameManager& gm = *GameManager::Instance();
    // done is a reference into GameManager: setting it below writes a1 or a2 itself, which
    // paintmove reads, although the entries are walked as const.
    struct Wall {
        const char* surface;
        float x0, x1, y0, y1;
        bool& done;
        const char* marker;
    };
    if (name == "paint") {
        for (const Wall& w : {Wall{"wall1", -4.84f, -2.69f, -2.93f, 1.91f, gm.a1, "dr2"},
                              Wall{"wall2", 3.26f, 4.72f, -2.7f, 3.17f, gm.a2, "dr3"}}) {
            // At (-3, 0) the brush is in wall1, whose x runs from -4.84 to -2.69. A finished wall
            // is passed over, so a later stroke there can't call paintmove again.
            if (!inside(item.transform().position(), w.x0, w.x1, w.y0, w.y1) || item.paintLatch() != 0 ||
                odd(counter("s6.PaintCounter")) || w.done)
                continue;
            if (paintStep(item, w.surface)) {
                w.done = true;
                setAlpha(item, w.marker, 0);
                if (GameObject* marker = item.need(w.marker)) {
                    // Stopped first, or its tween could carry it back. hints names both markers on
                    // the next press too, so the finished one is parked far off, where lighting it
                    // does no harm.
                    tween::stop(marker);
                    marker->transform().setLocalPosition({100, 100, 0});
                }
                disarm(item);
                callScene(item, "Scene6", "paintmove");
            }
        }
        // The pots on the paint box, each as wide as their spacing, dipped into from above.
        int k = odd(counter("s6.PaintCounter"))
                    ? paintpots::reached(item, item.transform().position(), 0.525f, 0.1f, 0.89f)
                    : 0;
        // k is 0 on the painting leg or when no pot is reached. One dip sets the paint for both
        // walls. The brush is stripped before it is settled, so the hand can't pull at it while
        // moveitem lowers it; PaintDg arms it again.
        if (k) {
            setAlpha(item, "dr1", 0);
            HouseInHand::house.walls = paintpots::dip(item, k, {"wall1", "wall2"});
            strip(item);
            settle(item, {paintpots::x(item, k) + 0.114287f, -1.166152f, -1});
            callScene(item, "Scene6", "moveitem");
        }
    }
    if (int n = numberedName(name, "item", 1, 10)) {
        GameObject* hint = item.need(numbered("hint", n));
        if (hint && near(item.transform().position(), hint->transform().position())) {
            setAlpha(item, numbered("item", n), 0);
            setAlpha(item, numbered("hint", n), 1);
            // A placed item must count once: a second butonsout for item1 would make dgcounter 2
            // and send both trays off with item2 still unplaced.
            if (GameObject* placed = item.need(numbered("item", n))) removeDgAndBox(item.engine(), *placed);
            punch(item, numbered("hint", n));
            item.log().info("Chummi Number " + std::to_string(n));
            callScene(item, "Scene6", "butonsout");
        }
    }
}

// Autoplay: the brush to the rim of the pot its seed picks, where the arrow
// points (up, over the other pots and down), then rubbing over the wall
// whose marker shows; each tray to its place.
bool target(const PlayView& view, const GameObject& item, Vec2& to, bool& scribble) {
    scribble = false;
    const std::string& name = item.name();
    if (name == "paint") {
        if (view.shown("dr1")) {
            // The goal lies 0.18 above the pot, as the brush has to come in from above; carryAt
            // gives the height for the way there.
            Vec2 pot = view.where(paintpots::name(paintpots::picked(view.seed(), 1)));
            to = {pot.x, pot.y + 0.18f};
            view.carryAt(pot.y + 2);
        } else {
            to = view.where(view.visible("dr2") ? "wall1" : "wall2");
            scribble = true;
        }
        return true;
    }
    if (int n = numberedName(name, "item", 1, 1000000000)) {
        to = view.where("hint" + std::to_string(n));
        return true;
    }
    return false;
}
}  // namespace

// Easy touch: a tap on a pot or on a wall sends the brush there.
constexpr const char* kPicks[] = {"Bucket1", "Bucket2", "Bucket3", "Bucket4", "wall1", "wall2", nullptr};

// The light switch is tapped, not dragged, so it is named apart from the drag targets; lighton
// then brings in the paint box.
HH_SCENE(s6, {.name = "Scene6", .press = press, .drop = rules, .release = release, .hints = hints,
              .plan = PlayPlan::drag, .target = target, .tapWhenReady = "btn", .picker = "paint",
              .picks = kPicks})
HH_MORE_LOOKUPS(dg, s6, object("Scene6").in("Scene6"), sprites("dr", 1, 3).in("Scene6").on("paint"),
                object("paint").children(1).in("Scene6").on("paint"), sprite("wall1").in("Scene6").on("paint"),
                sprite("wall2").in("Scene6").on("paint"), sprites("item", 1, 9).in("Scene6"),
                sprites("hint", 1, 9).in("Scene6"), sprites("Bucket", 1, 4).in("Scene6"))
HH_MORE_LOOKUPS(StuckHint, s6, object("Scene6").in("Scene6"), sprites("dr", 1, 3).in("Scene6"),
                sprites("hint", 1, 9).in("Scene6"))

}  // namespace hh
