#include "minigame/camera_smooth_follow.h"

#include "minigame/destroy_obj.h"

namespace hh {

HH_MESSAGES(CameraSmoothFollow)
HH_FIELDS(CameraSmoothFollow, target, smoothTime, PosY, minX, maxX, minY, maxY)

void CameraSmoothFollow::update() {
    if (!DestroyObj::CamMovementStop) return;
    GameObject* t = target.get();
    if (!t) return;
    Vec3 wanted = t->transform().transformPoint({0, PosY, -20});
    Vec3 p = mathf::smoothDamp(transform().position(), wanted, velocity, smoothTime, time().deltaTime);
    // Clamped after smoothing; the carried velocity does not learn of the clamp.
    p.x = mathf::clamp(p.x, minX, maxX);
    p.y = mathf::clamp(p.y, minY, maxY);
    transform().setPosition(p);
}

}  // namespace hh
