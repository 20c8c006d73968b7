// Easy touch, for children who cannot drag yet ("EasyTouch" 1 in the store):
// a tap on the highlighted item lifts it, a second tap anywhere sends it
// gliding to where it goes, as if it were dragged there, so the same drop
// rules fire in the same order; a tap on the lifted item puts it back. The
// brush also goes straight to a pot or a surface that is tapped (a dip, or
// about two seconds of painting), and the scenes' hold buttons keep going
// after a tap. Dragging works as before.
#pragma once
#include <optional>
#include <string>

#include "platform/core/math.h"

namespace hh {

class Engine;
class GameObject;

/// The store key, 0 or 1; absent is 0.
inline constexpr const char* kEasyTouchKey = "EasyTouch";

/// True while Easy touch is on: stored, or asked for this session (the tap-only autoplay).
bool easyTouch(Engine& e);

/// Where a tap sends an item.
struct EasyGoal {
    Vec2 to;             ///< world point the glide ends at
    /// The brush rubs over it until its rule takes it (a surface to paint);
    /// nothing painted in a moment there, and it goes back.
    bool paint = false;
    /// The tap itself chose it (a pot or a surface under the finger): the
    /// item need not have been lifted first.
    bool chosen = false;
};

/// Where `item` (carrying a draggable component) goes in the loaded scene,
/// for a tap at world point `tap`: a pick of the scene's under the finger,
/// else where the scene's registration says (touch/scene_registry.h); none
/// when it names no place for it.
std::optional<EasyGoal> easyGoal(GameObject& item, Vec2 tap);

/// Is the world point on the object's drawn sprite (its box, scaled)?
bool onSprite(const GameObject& o, Vec2 world);

/// Is the world point on one of the scene's picks for `item` (a pot, a wall)
/// but not on the item's own drawn sprite?
bool onPickOnly(const GameObject& item, Vec2 world);

}  // namespace hh
