/*
 * Ends the run when a collider enters the trigger. The shared flag CamMovementStop goes false,
 * which halts CameraSmoothFollow, the jump hint stops, and the object that entered is destroyed.
 * Both button sprites then fade out, and the replay button is activated; Replay hands over to
 * Minigame::startReplay, which loads the scene again.
 */
#include "minigame/destroy_obj.h"

#include "flow/choreography.h"
#include "minigame/jump_hint.h"
#include "minigame/minigame.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"

namespace hh {

bool DestroyObj::CamMovementStop = true;

HH_LOOKUPS(DestroyObj, component<SpriteRenderer>("SingleTap"), component<SpriteRenderer>("DoubelTap"),
           sound("GameFail"))
HH_MESSAGES(DestroyObj, Replay)
HH_FIELDS(DestroyObj, ReplayButton)

void DestroyObj::start() { CamMovementStop = true; }

void DestroyObj::onTriggerEnter2D(Collider2D& other) {
    CamMovementStop = false;
    jumphint::stop(*this);
    engine().destroy(&other.gameObject());
    for (const char* name : {"SingleTap", "DoubelTap"})
        if (auto* r = need<SpriteRenderer>(name)) fluent::color(r, white(0), 1);
    if (GameObject* b = ReplayButton.get())
        b->setActive(true);
    else
        log().error("DestroyObj: no replay button");
    playSound(*this, "GameFail");
}

void DestroyObj::Replay() { Minigame::startReplay(engine()); }

}  // namespace hh
