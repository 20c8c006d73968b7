/*
 * Runs the menu's back key and the exit dialog it opens. Each update handles the key first, then
 * advances or drains the hold on "Yes", redraws the fill from it and fades the dim in. YesDown
 * only starts a hold; update completes it by calling BtnYes. What open switches (menu buttons,
 * dim, position), BtnNo puts back.
 */
#include "flow/exit_dialog.h"

#include <algorithm>

#include "flow/choreography.h"
#include "platform/audio/audio.h"
#include "platform/overlay/parental_gate.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"

namespace hh {

bool ExitDialog::exitcheck = false;

namespace {
constexpr float kDimFadeSeconds = 0.2f;
}

void ExitDialog::start() {
    exitcheck = true;
    closed_ = transform().position();
    if (GameObject* d = dim.get()) d->setActive(false);
    showFill();
}

void ExitDialog::setMenuButtons(bool on) {
    for (const char* b : {"privacybtn", "Play", "rate"}) setButtonEnabled(*this, b, on);
}

// A panel in front of the menu takes the back key: it closes, and the dialog
// never opens behind it (a child's next tap there would land on "Yes").
bool ExitDialog::backClosedAPanel() {
    ClosesOnBack* top = nullptr;
    float topZ = 0;
    for (GameObject* o : engine().objects()) {
        if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
        auto* c = o->getComponent<ClosesOnBack>();
        if (!c || !c->enabled()) continue;
        float z = o->transform().position().z;
        // The smaller z is nearer the camera; at equal z the panel found first stays.
        if (!top || z < topZ) top = c, topZ = z;
    }
    if (!top) return false;
    if (!top->method.empty()) {
        if (GameObject* t = top->targetObject.get())
            engine().sendMessage(t, top->method, std::nullopt, /*reportMissing*/ true);
        else
            log().error("ClosesOnBack on \"" + top->gameObject().name() + "\": no target object");
    }
    return true;
}

void ExitDialog::open() {
    // Set before the slide ends, so a second back key during those 0.3 s does not open it again.
    open_ = true;
    tween::move(&gameObject(), {.position = Vec3{0, 0, 0}, .time = 0.3f, .easetype = Ease::easeOutQuad,
                                .looptype = LoopType::none, .oncomplete = "", .oncompletetarget = &gameObject()});
    setMenuButtons(false);
    playClip(engine(), kAskGrownUpVoice);
    if (GameObject* d = dim.get()) {
        d->setActive(true);
        d->transform().setPosition({0, 0, d->transform().position().z});
    }
}

bool ExitDialog::pointerOnYes() const {
    const Input& in = engine().input();
    GameObject* yes = yesButton.get();
    Camera* cam = engine().mainCamera();
    // A released pointer, or a missing button or camera, counts as off the button, so update drops
    // the hold.
    if (!in.mouseButton() || !yes || !cam) return false;
    Vec2 m = in.mousePosition();
    Vec3 w = cam->screenToWorld({m.x, m.y, 0}, engine().screenSize());
    // The same rule as every press: where touch areas overlap, the nearer centre.
    auto hit = physics::pick(engine(), Ray{{w.x, w.y, cam->transform().position().z}, {0, 0, 1}});
    return hit && &hit->collider->gameObject() == yes;
}

void ExitDialog::update() {
    const float dt = engine().time().unscaledDeltaTime;
    // The order matters: an open dialog leaves panels alone, and a panel closes even while
    // exitcheck is false, since that is tested last.
    if (engine().input().backKeyDown() && !open_ && !backClosedAPanel() && exitcheck) open();

    // Let go, or slid off: the fill falls back and nothing happens.
    if (holding_ && !pointerOnYes()) holding_ = false;
    // The fall is scaled so that a full fill drains in fallSeconds whatever holdSeconds is: with 1
    // and 0.35, half a fill is gone in 0.175 s.
    if (holding_)
        held_ += dt;
    else
        held_ = std::max(0.f, held_ - dt * holdSeconds / fallSeconds);
    if (holding_ && held_ >= holdSeconds) {
        // Cleared before BtnYes, so the next frame drains the fill and does not quit a second time
        // without a new press.
        holding_ = false;
        held_ = holdSeconds;
        showFill();
        BtnYes();
        return;
    }
    showFill();

    if (GameObject* d = dim.get(); d && d->activeSelf()) {
        dimAlpha_ = std::min(1.f, dimAlpha_ + dt / kDimFadeSeconds);
        if (auto* s = d->getComponent<ToolkitSprite>()) s->setColor(white(dimAlpha_));
    }
}

void ExitDialog::showFill() {
    GameObject* f = yesFill.get();
    if (!f) return;
    float p = std::clamp(held_ / holdSeconds, 0.f, 1.f);
    auto* s = f->getComponent<ToolkitSprite>();
    // The width is taken as 1 when the sprite has no definition. With w 2 and p 0.25 the centre
    // moves to -0.75 and the fill is 0.5 wide, from -1 to -0.5, so its left edge stays at -1.
    float w = s && s->def() ? s->def()->size.x : 1.f;
    Vec3 at = f->transform().localPosition();
    Vec3 scale = f->transform().localScale();
    // Grows from the left edge of the button.
    f->transform().setLocalPosition({-w / 2 * (1 - p), at.y, at.z});
    f->transform().setLocalScale({p, scale.y, scale.z});
}

void ExitDialog::YesDown() {
    // open_ falls as soon as "No" is pressed, so a press on "Yes" while the card still slides out
    // starts nothing.
    if (open_) holding_ = true;
}

void ExitDialog::BtnYes() { engine().app().quit(); }

void ExitDialog::BtnNo() {
    open_ = false;
    holding_ = false;
    // Back to its starting place, not a fixed x = 10: on a wide phone x = 10 is on screen.
    tween::move(&gameObject(), {.position = closed_, .time = 0.3f, .easetype = Ease::easeOutQuad,
                                .looptype = LoopType::none, .oncomplete = "", .oncompletetarget = &gameObject()});
    setMenuButtons(true);
    if (GameObject* d = dim.get()) d->setActive(false);
    dimAlpha_ = 0;
}

HH_LOOKUPS(ExitDialog, button("privacybtn"), button("Play"), button("rate"))
HH_MESSAGES(ExitDialog, BtnYes, BtnNo, YesDown)
HH_FIELDS(ExitDialog, dim, yesButton, yesFill, holdSeconds, fallSeconds)

HH_MESSAGES(ClosesOnBack)
HH_FIELDS(ClosesOnBack, targetObject, method)

}  // namespace hh
