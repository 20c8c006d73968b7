#include "flow/exit_dialog.h"

#include "flow/choreography.h"
#include "platform/tween/tween.h"

namespace hh {

bool ExitDialog::exitcheck = false;

void ExitDialog::start() {
    exitcheck = true;
    closed_ = transform().position();
}

void ExitDialog::setMenuButtons(bool on) {
    for (const char* b : {"privacybtn", "Play", "rate"}) setButtonEnabled(*this, b, on);
}

void ExitDialog::update() {
    if (!engine().input().backKeyDown() || !exitcheck) return;
    tween::move(&gameObject(), {.position = Vec3{0, 0, 0}, .time = 0.3f, .easetype = Ease::easeOutQuad,
                                .looptype = LoopType::none, .oncomplete = "", .oncompletetarget = &gameObject()});
    setMenuButtons(false);
}

void ExitDialog::BtnYes() { engine().app().quit(); }

void ExitDialog::BtnNo() {
    // Back to its starting place, not a fixed x = 10: on a wide phone x = 10 is on screen.
    tween::move(&gameObject(), {.position = closed_, .time = 0.3f, .easetype = Ease::easeOutQuad,
                                .looptype = LoopType::none, .oncomplete = "", .oncompletetarget = &gameObject()});
    setMenuButtons(true);
}

HH_LOOKUPS(ExitDialog, button("privacybtn"), button("Play"), button("rate"))
HH_MESSAGES(ExitDialog, BtnYes, BtnNo)
HH_FIELDS(ExitDialog)

}  // namespace hh
