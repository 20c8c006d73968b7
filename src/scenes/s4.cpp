#include "scenes/s4.h"

#include "effects/calm_motion.h"
#include "flow/choreography.h"
#include "platform/tween/tween.h"
#include "touch/dg.h"
#include "touch/drop_rules.h"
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
}

void s4::paintmove() {
    tween::move(need("paint"), {.x = 3.056075f, .y = -2.44584f, .time = 1, .easetype = Ease::spring,
                                .oncomplete = "PaintDg", .oncompletetarget = &gameObject()});
}

void s4::PaintDg() {
    ++PaintCounter;
    GameObject* brush = need("paint");
    attach(*this, brush, "dg");  // also gives back the collider the dip took away
    attach(*this, brush, "jellyeffect");
}

void s4::moveitem() {
    tween::move(need("paint"), {.x = -3.203925f, .y = -1.84f, .time = 0.5f, .easetype = Ease::spring,
                                .oncomplete = "paintmove", .oncompletetarget = &gameObject()});
}

void s4::brushout() {
    tween::move(need("paint"), {.x = 6.06f, .time = 1, .easetype = Ease::linear,
                                .oncomplete = "endscene", .oncompletetarget = &gameObject()});
}

HH_LOOKUPS(s4, SceneFinish::finishLookups({"starpar1"}), voiceCues(), object("carparent"), object("paint").adds({"dg"}))
HH_MESSAGES(s4, paintmove, PaintDg, moveitem, brushout, endscene, nexteffect, next)
HH_FIELDS(s4, isOk, Obj, bar, LoadingAd, Loading)

// ---- the brush in the child's hand ---------------------------------------------

namespace {
using namespace drop;

// Odd counter: the brush goes to the bucket; even: over the house.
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

// Each step of movement over the house paints it a little; a dip in the bucket
// loads the brush.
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
    if (inside(item.transform().position(), -4.28f, -2.03f, -2.81f, -1.41f) &&
        odd(counter("s4.PaintCounter"))) {
        setAlpha(item, "Arrow1", 0);
        showPaintOnBrush(item);
        strip(item);
        settle(item, {-3.203925f, -1.53f, 0});
        callScene(item, "Scene4", "moveitem");
    }
}

// Autoplay: into the bucket while its arrow shows, else rubbing over the house.
bool target(const PlayView& view, const GameObject& item, Vec2& to, bool& scribble) {
    scribble = false;
    if (item.name() != "paint") return false;
    if (view.shown("Arrow1")) {
        to = view.where("bucket");
    } else {
        to = view.where("house");
        scribble = true;
    }
    return true;
}
}  // namespace

// Easy touch: a tap on a pot or on the house sends the brush there.
constexpr const char* kPicks[] = {"bucket", "Bucket2", "Bucket3", "Bucket4", "house", nullptr};

HH_SCENE(s4, {.name = "Scene4", .press = press, .drop = rules, .release = release, .hints = hints,
              .plan = PlayPlan::drag, .target = target, .picker = "paint", .picks = kPicks})
HH_MORE_LOOKUPS(dg, s4, object("Scene4").in("Scene4"), sprites("Arrow", 1, 2).in("Scene4"),
                sprite("house").in("Scene4"), object("paint").children(1).in("Scene4").on("paint"))
HH_MORE_LOOKUPS(StuckHint, s4, object("Scene4").in("Scene4"), sprites("Arrow", 1, 2).in("Scene4"))

}  // namespace hh
