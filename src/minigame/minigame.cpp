/*
 * Runs the minigame scene from its opening to the jumps and on to a replay or the next scene.
 * awake() decides between the full and the short opening, start() begins the ad break, and
 * update() drives it with openButtons() as its callback. From there each tween's completion starts
 * the next step: buttons, progress bar, then the buttons' colliders. Both taps go through leap(),
 * which lowers both tap flags. The static members outlive the scene, which is how a replay
 * inherits the bar and the time scale.
 */
#include "minigame/minigame.h"

#include "ads/mob_ads_network.h"
#include "minigame/destroy_obj.h"
#include "minigame/jump_hint.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "touch/scene_registry.h"

namespace hh {

bool Minigame::SingleTapButton = false;
bool Minigame::DoubleTapButton = false;
bool Minigame::isGrounded = false;
Minigame::Earned Minigame::earned;
bool Minigame::replaying = false;

HH_LOOKUPS(Minigame, component<BoxCollider>("SingleTap"), component<BoxCollider>("DoubelTap"), object("barBg"))
HH_MESSAGES(Minigame, SingleTap, DoubleTap, ResetTime, Replay, Next)
HH_FIELDS(Minigame, speed, jump, rb, ProgressBar, isOk, Obj, bar, LoadingAd, Loading)
// Autoplay jumps on the button that pulses.
HH_SCENE(Minigame, {.name = "Minigame", .plan = PlayPlan::runner})

void Minigame::awake() {
    // Copied and cleared at once, so the flag serves a single load; left set, a later visit from
    // the menu would count as a replay and keep the old bar.
    replay_ = replaying;
    replaying = false;
    if (!replay_) earned = {};  // a run from the menu starts empty
    setBar(earned.bar);
    adBreakCheckInternet(*this);
    if (replay_) adBreakSeconds = kReplayBreak;
}

void Minigame::start() {
    adBreakStart(*this);
    // The replay button's press put the time scale back to 1 (scene wiring).
    if (replay_) engine().setTimeScale(earned.timeScale);
    // leap() leaves these static flags false, so a run that ended in mid-jump would otherwise hand
    // the next one dead buttons.
    SingleTapButton = true;
    DoubleTapButton = true;
    DestroyObj::CamMovementStop = true;
}

void Minigame::update() {
    adBreakUpdate(*this, [this] { openButtons(); });
}

void Minigame::setBar(float width) {
    GameObject* o = ProgressBar.get();
    if (!o) {
        log().error("Minigame: no progress bar");
        return;
    }
    if (auto* r = needOn<SpriteRenderer>(o)) r->size = {width, kBarHeight};
}

void Minigame::openButtons() {
    // The second button finishes last, after 0.2 + 0.5 = 0.7 s on a replay or 0.3 + 1 = 1.3 s
    // otherwise, so the chain continues from its completion. If it is missing, barIn() is not
    // reached.
    float move = replay_ ? kReplayMove : 1, delay = replay_ ? kReplayDelay : 0.3f;
    if (GameObject* single = need("SingleTap"))
        fluent::move(single, {-3.53f, -2.42f, 10}, move).setEase(Ease::easeInOutBack);
    // The object can be destroyed while the tween runs; the completion tests `self` before using
    // `this`.
    ObjectRef self(&gameObject());
    if (GameObject* dbl = need("DoubelTap"))
        fluent::move(dbl, {3.53f, -2.42f, 10}, move)
            .setEase(Ease::easeInOutBack)
            .setDelay(delay)
            .onComplete([this, self] {
                if (self) barIn();
            });
}

void Minigame::barIn() {
    setBar(earned.bar);
    ObjectRef self(&gameObject());
    if (GameObject* bg = need("barBg"))
        fluent::move(bg, {0, 1.79f, 10}, replay_ ? kReplayBar : 0.7f)
            .setEase(Ease::easeInOutBack)
            .onComplete([this, self] {
                if (self) enableButtons();
            });
}

// Called once the bar has arrived, so the colliders come on after all the opening moves.
void Minigame::enableButtons() {
    for (const char* name : {"SingleTap", "DoubelTap"})
        if (auto* c = need<BoxCollider>(name)) c->setEnabled(true);
}

Rigidbody2D* Minigame::runner() const {
    GameObject* o = rb.get();
    // The fail zone destroys the runner; from then on a jump finds nothing.
    if (!o || o->pendingDestroy()) return nullptr;
    return needOn<Rigidbody2D>(o);
}

void Minigame::leap(bool allowed, float timeScale, float horizontal, float vertical) {
    if (!allowed) return;
    // Looked up before anything changes: without a runner the time scale, the earned values and
    // the tap flags stay as they were.
    Rigidbody2D* body = runner();
    if (!body) return;
    engine().setTimeScale(timeScale);
    earned.timeScale = timeScale;
    speed = horizontal;
    jump = vertical;
    // The two assignments together replace the whole velocity, whatever the runner had before: the
    // short jump ends with {3, 3}, the long one with {4, 4.1}.
    body->velocity = {body->velocity.x, jump};
    moveVelocity = speed;
    body->velocity = {moveVelocity, body->velocity.y};
    // Either jump closes both buttons. isGrounded goes up here at take-off, despite its name, to
    // mark a landing still to be counted.
    SingleTapButton = false;
    DoubleTapButton = false;
    isGrounded = true;
    jumphint::stop(*this);
}

void Minigame::SingleTap() { leap(SingleTapButton, 2, jumphint::kShort.vx, jumphint::kShort.vy); }
void Minigame::DoubleTap() { leap(DoubleTapButton, 3, jumphint::kLong.vx, jumphint::kLong.vy); }

// Leaves earned.timeScale alone, so start() can still restore the last jump's pace on a replay.
void Minigame::ResetTime() { engine().setTimeScale(1); }

void Minigame::Replay() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
    startReplay(engine());
}

void Minigame::startReplay(Engine& engine) {
    // Must be set before the load, because awake() in the new scene reads it.
    replaying = true;
    engine.loadScene("Minigame");
}

void Minigame::Next() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
    engine().loadSceneAsync(engine().sceneAfter("Minigame"));
}

}  // namespace hh
