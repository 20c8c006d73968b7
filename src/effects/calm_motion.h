// Calm motion, for children whom constant movement upsets: with the setting
// "ReducedMotion" at 1 the looping effects that only decorate (rocking,
// pulsing, jelly, turning circles, drifting cars, bobbing arrows) stand still.
// Movement that carries the game on (an item going to its place, a scene's
// arrival) is not decoration: it keeps its path and its time.
#pragma once
#include "platform/tween/tween.h"

namespace hh {

class Engine;
class GameObject;

/// The store key, 0 or 1; absent is 0 (the page sets 1 when the browser asks for less motion).
inline constexpr const char* kReducedMotionKey = "ReducedMotion";

/// True while calm motion is on.
bool calmMotion(Engine& e);

/// Looping tween requests that only decorate: issued as asked, or not at all
/// under calm motion (the object stays where it stands). A null object does nothing.
namespace decor {
void move(GameObject* obj, const TweenRequest& r);
void rotate(GameObject* obj, const TweenRequest& r);
void scale(GameObject* obj, const TweenRequest& r);
}  // namespace decor

}  // namespace hh
