// The steps a scene's drop rules, press and release steps are made of (each
// scene writes its own rules with them in its source file, see
// touch/scene_registry.h). Placement rules snap an item onto its ghost, zone
// rules settle it at a fixed point, painting rules make a surface a little
// more opaque per step of movement. A rule that fires takes the `dg` away and
// calls the scene script on the object named like the scene.
// Zones and "near" squares exclude their borders.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace hh {

class dg;
class Engine;
class GameObject;
class Script;

namespace drop {

inline bool odd(int32_t v) { return v % 2 != 0; }
inline std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }
/// A counter the scenes share (touch/scene_counters.h).
int32_t counter(std::string_view name);

/// `p` strictly inside the rectangle.
bool inside(Vec3 p, float x0, float x1, float y0, float y1);
/// `p` within half a unit of `q` on both axes (borders excluded).
bool near(Vec3 p, Vec3 q);
/// Both objects by name; false (with an error line) when either is missing.
bool near(const Script& s, const std::string& a, const std::string& b);

/// Takes the item's `dg` and box collider away.
void disarm(dg& item);
void removeDgAndBox(Engine& e, GameObject& obj);
/// disarm, and the attention effect with its pulse too.
void strip(dg& item);
/// Scale 1 and the local position `at`.
void settle(dg& item, Vec3 at);
/// A spring punch of the named object's scale.
void punch(const Script& s, const std::string& name);
/// Calls `method` on the object named `scene` (one line when nothing takes it).
void callScene(const Script& s, const char* scene, const char* method);
/// The paint on the brush (its first child) shows.
void showPaintOnBrush(dg& item);
/// One painting step on `surface`; true when it was already full (the step finishes it instead).
bool paintStep(dg& item, const char* surface);

/// The toolkit sprite's sorting order of an object.
void setOrder(const Script& s, GameObject* obj, int order);
void setOrder(const Script& s, std::string_view name, int order);
/// The brush draws with a plain renderer (order 50), the paint on it with its first child's (51).
void brushOrders(const Script& s, GameObject& brush);

}  // namespace drop
}  // namespace hh
