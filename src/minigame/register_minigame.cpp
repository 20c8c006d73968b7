// Every component type of this folder, for the scene files (the runner's own
// script registers itself with its scene, in minigame.cpp).
#include "content/registry.h"
#include "minigame/bg_scroll.h"
#include "minigame/bg_scrollling.h"
#include "minigame/camera_smooth_follow.h"
#include "minigame/destroy_obj.h"
#include "minigame/scroll_script.h"
#include "minigame/wall_generate.h"

namespace hh {

void registerMinigame(ComponentRegistry& r) {
    r.add<WallGenerate>();
    r.add<DestroyObj>();
    r.add<CameraSmoothFollow>();
    r.add<bgScrollling>();
    r.add<ScrollScript>();
    r.add<BgScroll>();
}

}  // namespace hh
