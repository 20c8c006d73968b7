#include "scenes/s4.h"

#include "effects/calm_motion.h"
#include "flow/choreography.h"
#include "flow/houses.h"
#include "platform/tween/tween.h"
#include "touch/dg.h"
#include "touch/drop_rules.h"
#include "touch/paint_pots.h"
#include "touch/scene_counters.h"
#include "touch/scene_registry.h"
#include "touch/stuck_hint.h"

namespace hh {

int32_t s4::PaintCounter = 0;

void s4::shareCounters() { SceneCounters::share("s4.PaintCounter", PaintCounter); }

SceneFinish::Finish s4::finish() const { return {.x = 3.775702f, .y = -0.8414562f, .particles = {"starpar1"}, .nextScene = engine().sceneAfter("Scene4")}; }

void s4::awake() { adBreakCheckInternet(*this); }

void s4::start() {
    shareCounters();
    adBreakStart(*this);
    PaintCounter = 0;  // every visit begins on the dipping leg
    voiceCue(*this);
}

void s4::update() {
    adBreakUpdate(*this, [this] {
        decor::move(need("carparent"), {.x = -21.28f, .time = 25, .easetype = Ease::linear,
                                        .looptype = LoopType::loop, .islocal = true});
        paintmove();
    });
    if (PaintCounter % 2 != 0) pointAtNearestPot();
}

// On the dipping leg the hint arrow stands over the pot nearest the brush.
void s4::pointAtNearestPot() {
    GameObject* brush = find("paint");
    GameObject* arrow = find("Arrow1");
    if (!brush || !arrow) return;
    if (GameObject* pot = find(paintpots::name(paintpots::nearest(*this, brush->transform().position())))) {
        Vec3 a = arrow->transform().position();
        arrow->transform().setPosition({pot->transform().position().x, a.y, a.z});
    }
}

void s4::paintmove() {
    tween::move(need("paint"), {.x = 3.056075f, .y = -2.44584f, .time = 1, .easetype = Ease::spring,
                                .oncomplete = "PaintDg", .oncompletetarget = &gameObject()});
}

void s4::PaintDg() {
    // Becomes 1 after the first paintmove, so the brush is to be dipped, and 2 after moveitem has
    // brought it round again, so it is to paint.
    ++PaintCounter;
    GameObject* brush = need("paint");
    attach(*this, brush, "dg");  // also gives back the collider the dip took away
    attach(*this, brush, "jellyeffect");
}

// The brush sinks into the pot it was settled over.
void s4::moveitem() {
    GameObject* brush = need("paint");
    if (!brush) return;
    tween::move(brush, {.x = brush->transform().position().x, .y = -1.84f, .time = 0.5f, .easetype = Ease::spring,
                                .oncomplete = "paintmove", .oncompletetarget = &gameObject()});
}

void s4::brushout() {
    // Only x is given, so the brush slides out at the height it has at that moment.
    tween::move(need("paint"), {.x = 6.06f, .time = 1, .easetype = Ease::linear,
                                .oncomplete = "endscene", .oncompletetarget = &gameObject()});
}

HH_LOOKUPS(s4, SceneFinish::finishLookups({"starpar1"}), voiceCues(), object("carparent"), object("paint").adds({"dg"}),
           object("Arrow1"), objects("Bucket", 1, 4))
HH_MESSAGES(s4, paintmove, PaintDg, moveitem, brushout, endscene, nexteffect, next)
HH_FIELDS(s4, isOk, Obj, bar, LoadingAd, Loading)

// ---- the brush in the child's hand ---------------------------------------------

namespace {
using namespace drop;

// Odd counter: the brush goes to the pots; even: over the house.
const char* paintArrow() { return odd(counter("s4.PaintCounter")) ? "Arrow1" : "Arrow2"; }

std::vector<DragHint> hints(const dg& item) {
    if (item.gameObject().name() == "paint") return {{paintArrow(), 1}};
    return {};
}

void press(dg& item) {
    if (item.gameObject().name() == "paint") brushOrders(item, item.gameObject());
    item.showHints();
}

void release(dg& item) {
    brushOrders(item, item.gameObject());
    if (item.gameObject().name() == "paint") setAlpha(item, paintArrow(), 0);
}

// Each step of movement over the house paints it a little, in the paint the
// brush carries; a dip in a pot loads the brush with that pot's paint.
void rules(dg& item) {
    if (item.gameObject().name() != "paint") return;
    if (inside(item.transform().position(), -1.9f, 2.54f, -1.9f, 1.76f) && item.paintLatch() == 0 &&
        !odd(counter("s4.PaintCounter"))) {
        if (paintStep(item, "house")) {
            setAlpha(item, "Arrow2", 0);
            disarm(item);
            callScene(item, "Scene4", "brushout");
        }
    }
    // The pots: each as wide as their spacing; the brush dips from above, so
    // one carried past a pot low down (as from where it rests) is not in it.
    if (!odd(counter("s4.PaintCounter"))) return;
    if (int k = paintpots::reached(item, item.transform().position(), 0.5f, 0.1f, 0.74f)) {
        setAlpha(item, "Arrow1", 0);
        HouseInHand::house.front = paintpots::dip(item, k, {"house"});
        strip(item);
        settle(item, {paintpots::x(item, k) - 0.043925f, -1.53f, 0});
        callScene(item, "Scene4", "moveitem");
    }
}

// Autoplay: into the pot its seed picks while the arrow shows (up, over the
// other pots and down into it, as a hand carries it), else rubbing over the house.
bool target(const PlayView& view, const GameObject& item, Vec2& to, bool& scribble) {
    scribble = false;
    if (item.name() != "paint") return false;
    if (view.shown("Arrow1")) {
        Vec2 pot = view.where(paintpots::name(paintpots::picked(view.seed(), 0)));
        to = {pot.x, pot.y + 0.3f};
        view.carryAt(pot.y + 2);
    } else {
        to = view.where("house");
        scribble = true;
    }
    return true;
}
}  // namespace

// Easy touch: a tap on a pot or on the house sends the brush there.
constexpr const char* kPicks[] = {"Bucket1", "Bucket2", "Bucket3", "Bucket4", "house", nullptr};

HH_SCENE(s4, {.name = "Scene4", .press = press, .drop = rules, .release = release, .hints = hints,
              .plan = PlayPlan::drag, .target = target, .picker = "paint", .picks = kPicks})
HH_MORE_LOOKUPS(dg, s4, object("Scene4").in("Scene4"), sprites("Arrow", 1, 2).in("Scene4"),
                sprite("house").in("Scene4"), object("paint").children(1).in("Scene4").on("paint"),
                sprites("Bucket", 1, 4).in("Scene4"))
HH_MORE_LOOKUPS(StuckHint, s4, object("Scene4").in("Scene4"), sprites("Arrow", 1, 2).in("Scene4"))

}  // namespace hh
