/*
 * Runs the wall building of Scene3 in six rounds and judges the child's drops. The s3 methods form
 * a chain of tweens that pauses whenever spoonDg or BricksDg hands over an item with a "dg"
 * component. The free functions below, bound by HH_SCENE, decide whether a drop counts and call
 * the scene's next method by name. A round goes from tub to wall to brick, and the placed brick
 * calls spoonmovein again. Both halves share the static counters through SceneCounters, so start
 * must share them before an item can be dragged.
 */
#include "scenes/s3.h"

#include <string>

#include "effects/calm_motion.h"
#include "flow/choreography.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "touch/dg.h"
#include "touch/drop_rules.h"
#include "touch/scene_counters.h"
#include "touch/scene_registry.h"
#include "touch/stuck_hint.h"

namespace hh {

// Goes up each time the trowel is handed over: odd means its next goal is the tub, even the wall.
// Round one uses 1 and 2, round two 3 and 4.
int32_t s3::counter = 0;
// Pours made so far, 0 to 6. It picks the slice to grow, the upper or lower half of the wall, and
// the end of the scene.
int32_t s3::slicesounter = 0;
// Local height of the trowel's last pour on the upper part; fixpos1 does the same for the lower
// part.
float s3::fixpos = 0;
float s3::fixpos1 = 0;

// The drop rules below fetch the counters by these exact strings, so a name changed here must
// change there too.
void s3::shareCounters() {
    SceneCounters::share("s3.counter", counter);
    SceneCounters::share("s3.slicesounter", slicesounter);
    SceneCounters::share("s3.fixpos", fixpos);
    SceneCounters::share("s3.fixpos1", fixpos1);
}

SceneFinish::Finish s3::finish() const { return {.x = 3.775702f, .y = -0.8414562f, .particles = {"starpar1"}, .nextScene = engine().sceneAfter("Scene3")}; }

void s3::start() {
    shareCounters();
    decor::move(need("carparent"), {.x = -21.28f, .time = 25, .easetype = Ease::linear,
                                    .looptype = LoopType::loop, .islocal = true});
    // Statics outlive the scene: a replay starts clean only because of this.
    fixpos = 0.53f;
    fixpos1 = -0.25f;
    slicesounter = 0;
    brickcounter = 0;
    counter = 0;
    spoonmovein();
}

void s3::spoonmovein() {
    // Called at the start and after each placed brick. The sixth pour makes slicesounter 6, so the
    // brick that follows it ends the scene instead of bringing the trowel back.
    if (slicesounter > 5) {
        endscene();
        return;
    }
    tween::move(need("sandspoon"), {.x = 1.676967f, .y = -2.101717f, .time = 1, .easetype = Ease::spring,
                                    .oncomplete = "spoonDg", .oncompletetarget = &gameObject()});
}

void s3::spoonDg() {
    // Counted before the item can be dragged, so the rules already see the parity of the new leg.
    ++counter;
    GameObject* spoon = need("sandspoon");
    attach(*this, spoon, "dg");
    attach(*this, spoon, "jellyeffect");
    voiceCue(*this);
}

void s3::moveitem() {
    voiceCue(*this);
    // parstart shrinks the cement to nothing at each pour; this brings it back to full size for
    // the next trip to the wall.
    if (GameObject* cement = need("maincement")) cement->transform().setLocalScale({1, 1, 0});
    tween::move(need("sandspoon"), {.x = 0.3796201f, .y = -1.213799f, .time = 0.3f, .easetype = Ease::linear,
                                    .oncomplete = "spoonmove2", .oncompletetarget = &gameObject()});
}

// Carries the filled trowel back to the child. Ending in spoonDg again makes the counter even,
// which turns the next goal from tub to wall.
void s3::spoonmove2() {
    tween::move(need("sandspoon"), {.x = 2.171879f, .y = -2.027526f, .time = 0.5f, .easetype = Ease::spring,
                                    .oncomplete = "spoonDg", .oncompletetarget = &gameObject()});
}

void s3::moveitem2() {
    tween::rotate(need("sandspoon"), {.z = 39.21f, .time = 1, .easetype = Ease::easeInOutElastic,
                                      .oncomplete = "parstart", .oncompletetarget = &gameObject()});
    voiceCue(*this);
}

void s3::parstart() {
    // Raised first, so k runs from 1 to 6 and matches "slice1" to "slice6".
    int k = ++slicesounter;
    playParticles(*this, "waterpar");
    tween::scale(need("maincement"), {.x = 0, .y = 0, .time = 2, .easetype = Ease::linear});
    // The cement shrinks while the slice grows, both over 2 seconds; only the slice names a
    // completion, so parstop runs once.
    tween::scale(need("slice" + std::to_string(k)), {.x = 1, .y = 1, .time = 2, .easetype = Ease::linear,
                                                     .oncomplete = "parstop", .oncompletetarget = &gameObject()});
}

void s3::parstop() {
    if (auto* p = need<ParticleSystem>("waterpar")) p->stop();
    tween::rotate(need("sandspoon"), {.z = 0, .time = 1, .easetype = Ease::easeInOutElastic,
                                      .oncomplete = "outspoon", .oncompletetarget = &gameObject()});
    voiceCue(*this);
}

// Sends the trowel down, away from the wall, before the round's brick comes up.
void s3::outspoon() {
    tween::move(need("sandspoon"), {.x = 1.676967f, .y = -4.17f, .time = 1, .easetype = Ease::linear,
                                    .oncomplete = "BricksScenario", .oncompletetarget = &gameObject()});
}

namespace {
// The brick takes the look of the place it is meant for on the wall.
const char* brickLook(int n) {
    // Bricks 1 and 3 get "brick2" and brick 2 "wall back line"; from 4 on, 5 gets "wall one line"
    // while 4 and 6 get "brick1".
    if (n <= 3) return n % 2 ? "brick2" : "wall back line";
    return n % 2 ? "wall one line" : "brick1";
}
}  // namespace

void s3::BricksScenario() {
    // One brick follows each pour, so n equals slicesounter here and stays within 1 to 6.
    int n = ++brickcounter;
    log().info(std::to_string(n));
    std::string name = "b" + std::to_string(n);
    GameObject* brick = need(name);
    tween::move(brick, {.y = -2.6f, .time = 1, .easetype = Ease::spring,
                        .oncomplete = "BricksDg", .oncompletetarget = &gameObject()});
    if (auto* sprite = needOn<ToolkitSprite>(brick)) {
        int id = sprite->getSpriteIdByName(brickLook(n));
        // A negative id means the collection has no sprite of that name; the brick then keeps its
        // look and the game goes on.
        if (id < 0)
            log().error("s3: sprite " + std::string(brickLook(n)) + " missing from the collection of " + name);
        else
            sprite->setSpriteId(id);
    }
}

void s3::BricksDg() {
    // brickcounter is not raised again until the next BricksScenario, so this is the brick that
    // has just moved in.
    GameObject* brick = need("b" + std::to_string(brickcounter));
    attach(*this, brick, "dg");
    attach(*this, brick, "jellyeffect");
    voiceCue(*this);
}

HH_LOOKUPS(s3, SceneFinish::finishLookups({"starpar1"}), voiceCues(), object("carparent"), object("maincement"),
           particles("waterpar"), objects("slice", 1, 6), object("sandspoon").adds({"dg"}),
           sprites("b", 1, 6).adds({"dg"}))
HH_MESSAGES(s3, spoonmovein, spoonDg, moveitem, spoonmove2, moveitem2, parstart, parstop, outspoon,
            BricksScenario, BricksDg, endscene, nexteffect, next)
HH_FIELDS(s3)

// ---- the trowel and the bricks in the child's hand -----------------------------

namespace {
using namespace drop;

// The hint arrow of the trowel's current leg: into the tub, then over the wall.
const char* trowelArrow() {
    if (odd(counter("s3.counter"))) return "Arrow3";
    // Splits the pours as rules does, 0 to 2 for the upper part and 3 to 5 for the lower. Change
    // both together, or the arrow points to a place where the drop is refused.
    return counter("s3.slicesounter") < 3 ? "Arrow2" : "Arrow1";
}

std::vector<DragHint> hints(const dg& item) {
    const std::string& name = item.gameObject().name();
    // numberedName gives 0 for a name that does not fit, so "b4" leads to "brick4" and the trowel
    // falls through to the next test.
    if (int n = numberedName(name, "b", 1, 6)) return {{numbered("brick", n), 0.5f}};
    if (name == "sandspoon") return {{trowelArrow(), 1}};
    return {};
}

void press(dg& item) {
    setOrder(item, &item.gameObject(), 50);
    item.showHints();
    if (item.gameObject().name() == "sandspoon") {
        setOrder(item, "sandspoon", 50);
        // One above the trowel, so the cement on it stays in front while both are dragged.
        setOrder(item, "maincement", 51);
    }
}

void release(dg& item) {
    const std::string& name = item.gameObject().name();
    setOrder(item, &item.gameObject(), item.Sortorder);
    if (int n = numberedName(name, "b", 1, 6)) setAlpha(item, numbered("brick", n), 0);
    if (name == "sandspoon") {
        // Replaces the order just restored from Sortorder: a released trowel gets a fixed order,
        // with the cement still above it.
        setOrder(item, "sandspoon", 38);
        setOrder(item, "maincement", 59);
        setAlpha(item, trowelArrow(), 0);
    }
}

// A brick onto its ghost; the trowel into the tub (odd counter), then over the
// wall: the first three pours higher up, the last three lower.
void rules(dg& item) {
    const std::string& name = item.gameObject().name();
    if (int n = numberedName(name, "b", 1, 6)) {
        if (near(item, numbered("b", n), numbered("brick", n))) {
            // The dragged brick is hidden and its ghost shown in full, so the brick on the wall is
            // the ghost itself, exactly in place.
            setAlpha(item, numbered("b", n), 0);
            setAlpha(item, numbered("brick", n), 1);
            disarm(item);
            callScene(item, "Scene3", "spoonmovein");
        }
    }
    if (name != "sandspoon") return;
    // Position alone is not enough: with an even counter the trowel is already filled, and a drop
    // in the tub does nothing.
    if (inside(item.transform().position(), -1.84f, 0.56f, -2.33f, -1.31f) && odd(counter("s3.counter"))) {
        setAlpha(item, "Arrow3", 0);
        strip(item);
        settle(item, {-0.1729472f, -1.564636f, 0});
        callScene(item, "Scene3", "moveitem");
    }
    // The upper and lower areas overlap between y = -0.56 and -0.4, so slicesounter decides which
    // one counts. It rises only in parstart, after the trowel's tilt, so one drop cannot pass both
    // tests.
    if (!odd(counter("s3.counter")) && inside(item.transform().position(), -1.19f, 2.19f, -0.56f, 0.54f) &&
        counter("s3.slicesounter") <= 2) {
        setAlpha(item, "Arrow2", 0);
        strip(item);
        item.transform().setLocalScale({1, 1, 0});
        // A reference, so the sum is written back to s3::fixpos and each pour lands higher: 0.76,
        // 0.99, then 1.22.
        float& fixpos = SceneCounters::real("s3.fixpos");
        fixpos += 0.23f;
        item.transform().setLocalPosition({1.227976f, fixpos, 0});
        callScene(item, "Scene3", "moveitem2");
    }
    if (!odd(counter("s3.counter")) && inside(item.transform().position(), -1.27f, 2.21f, -1.46f, -0.4f) &&
        counter("s3.slicesounter") > 2) {
        setAlpha(item, "Arrow1", 0);
        strip(item);
        item.transform().setLocalScale({1, 1, 0});
        // The lower part climbs in smaller steps, from -0.25 to -0.10, 0.05 and 0.20.
        float& fixpos1 = SceneCounters::real("s3.fixpos1");
        fixpos1 += 0.15f;
        item.transform().setLocalPosition({1.227976f, fixpos1, 0});
        callScene(item, "Scene3", "moveitem2");
    }
}

// Autoplay: the arrow a held trowel shows says where it goes.
bool target(const PlayView& view, const GameObject& item, Vec2& to, bool& scribble) {
    scribble = false;
    const std::string& name = item.name();
    if (name == "sandspoon") {
        // The fixed points lie near the middle of the areas that rules accepts, such as x from
        // -1.19 to 2.19 and y from -0.56 to 0.54 for {0.5, 0}. If those areas move, these points
        // must follow.
        if (view.shown("Arrow3")) to = view.where("cementtub");
        else if (view.shown("Arrow2")) to = {0.5f, 0.f};
        else to = {0.5f, -0.93f};
        return true;
    }
    if (int n = numberedName(name, "b", 1, 1000000000)) {
        to = view.where("brick" + std::to_string(n));
        return true;
    }
    return false;
}
}  // namespace

// Binds the functions above to the scene; the s3 class itself never calls them.
HH_SCENE(s3, {.name = "Scene3", .press = press, .drop = rules, .release = release, .hints = hints,
              .plan = PlayPlan::drag, .target = target})
HH_MORE_LOOKUPS(dg, s3, object("Scene3").in("Scene3"), sprites("b", 1, 6).in("Scene3"),
                sprites("brick", 1, 6).in("Scene3"), sprites("Arrow", 1, 3).in("Scene3").on("sandspoon"),
                sprite("sandspoon").in("Scene3"), sprite("maincement").in("Scene3").on("sandspoon"))
HH_MORE_LOOKUPS(StuckHint, s3, object("Scene3").in("Scene3"), sprites("brick", 1, 6).in("Scene3"),
                sprites("Arrow", 1, 3).in("Scene3"))

}  // namespace hh
