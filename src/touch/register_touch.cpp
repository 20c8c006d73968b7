// Every component type of this folder, for the scene files.
#include "content/registry.h"
#include "touch/collision_script.h"
#include "touch/dg.h"
#include "touch/press_button.h"
#include "touch/stuck_hint.h"

namespace hh {

void registerTouch(ComponentRegistry& r) {
    r.add<PressButton>();
    r.add<dg>();
    r.add<CollisionScript>();
    r.add<StuckHint>();
}

}  // namespace hh
