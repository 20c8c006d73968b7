// How large a touch area must be: a child's finger needs 1 cm on a 5.5-inch
// 2400x1080 phone, which is 0.174 of the screen's short side, at every shape
// the game plays at. The narrowest shape (4:3) shows the most world height,
// so it decides the size in world units.
#pragma once
#include "platform/render/sprites.h"

namespace hh {

constexpr float kTouchShare = 0.174f;      ///< of the screen's short side
constexpr float kNarrowestAspect = 4.f / 3.f;

/// The attention effects that pulse an item shrink it to this at their
/// smallest; its touch area is sized for that moment.
constexpr float kPulseLeast = 0.85f;

/// Shortest side, in world units, of a touch area seen through this camera.
inline float minimumTouchSide(const Camera& cam) {
    return kTouchShare * 2 * cam.halfExtents({kNarrowestAspect, 1}).y;
}

}  // namespace hh
