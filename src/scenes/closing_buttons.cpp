#include "scenes/closing_buttons.h"

#include "content/registry.h"
#include "platform/core/engine.h"
#include "touch/collision_script.h"

namespace hh {

void leaveFinale(Engine& engine, const char* scene) {
    CollisionScript::ArrowCheck = 1;  // the crane scene starts again at its first nail spot
    engine.loadScene(scene);
}

void ClosingButtons::home() { leaveFinale(engine(), "Scene1"); }
void ClosingButtons::retry() { leaveFinale(engine(), "Scene2"); }

HH_MESSAGES(ClosingButtons, home, retry)
HH_FIELDS(ClosingButtons)
HH_GAME_TYPE(ClosingButtons)

}  // namespace hh
