#include "scenes/s4.h"

#include "effects/calm_motion.h"
#include "flow/choreography.h"
#include "platform/tween/tween.h"
#include "touch/scene_counters.h"

namespace hh {

int32_t s4::PaintCounter = 0;

void s4::shareCounters() { SceneCounters::share("s4.PaintCounter", PaintCounter); }

SceneFinish::Finish s4::finish() const { return {.x = 3.775702f, .y = -0.8414562f, .particles = {"starpar1"}, .nextScene = "Scene6"}; }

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

}  // namespace hh
