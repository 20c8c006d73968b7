// What each scene brings to the game's shared parts, registered once from the
// scene's own source file:
//
//   HH_SCENE(s3, {.name = "Scene3", .press = press, .drop = drop, .release = release,
//                 .hints = hints, .plan = PlayPlan::drag, .target = target})
//
// The draggable item asks the entry of the loaded scene what a press shows,
// what a drag achieves (the drop rules) and what a release undoes; the
// stuck-child hint asks what marks an item's target; autoplay asks which of
// its plans plays the scene and where an item goes. Entries are found by the
// scene's name, so a scene added anywhere in the chain shifts nobody's rules.
// Every hook may be left out: a scene without any plays with the defaults
// (a press shows the hints, a release hides them, autoplay takes an item to
// its first hint).
//
// HH_SCENE also registers the scene's script class for the scene files, so a
// new scene needs no line in any list but the chain list.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/registry.h"
#include "platform/core/math.h"

namespace hh {

class dg;
class GameObject;

/// A hint a press shows: the object and the alpha it gets.
struct DragHint {
    std::string name;
    float alpha;
};

/// What a scene's autoplay hooks may look at: the scene as a child sees it.
class PlayView {
public:
    virtual GameObject* find(std::string_view name) const = 0;     ///< active object by name, or null
    virtual bool shown(std::string_view name) const = 0;           ///< active and not faded out
    virtual GameObject* visible(std::string_view name) const = 0;  ///< shown, and on every screen shape
    /// World position of the named object ((0, 0) when there is none).
    Vec2 where(std::string_view name) const;
    /// The player's seed: a choice of its own, as the colour of a pot.
    virtual uint32_t seed() const = 0;
    /// The drag to come carries the item up to this height, over and down to
    /// its target, as a hand does, not straight through what lies between.
    virtual void carryAt(float height) const = 0;

protected:
    ~PlayView() = default;
};

/// Which of autoplay's plans plays a scene.
enum class PlayPlan : unsigned char {
    finish,  ///< nothing to do but tap "next" once it shows
    menu,    ///< answers the panels, then "Play"
    runner,  ///< the minigame's two jump buttons
    hold,    ///< holds "arr1" until it turns off, over and over (the truck's loader)
    drag,    ///< drags each offered item to its target
};

struct SceneEntry {
    const char* name = "";  ///< the scene, as its chain line names it

    // The draggable item, on an item of this scene.
    /// On a press, once the item is lifted: orders and the hints it shows
    /// (default: `dg::showHints`).
    void (*press)(dg& item) = nullptr;
    /// Every drag frame: the drop rules, in table order. A rule that fires
    /// removes the item's `dg`.
    void (*drop)(dg& item) = nullptr;
    /// On a release, once the item is back in its place (default: hides the hints).
    void (*release)(dg& item) = nullptr;
    /// What marks the item's target now, as a press would show it; the
    /// stuck-child hint bounces the same objects in.
    std::vector<DragHint> (*hints)(const dg& item) = nullptr;

    // Autoplay.
    PlayPlan plan = PlayPlan::finish;
    /// Where the child takes `item` in the drag plan, and whether it then
    /// rubs the brush over it until the surface is done; false: no idea, let
    /// go. Default: the item's first hint.
    bool (*target)(const PlayView& view, const GameObject& item, Vec2& to, bool& scribble) = nullptr;
    /// A button the drag plan holds instead (the crane's pad): true with the
    /// button and a number for what it steers, while there is steering to do.
    bool (*steer)(const PlayView& view, std::string& button, int& what) = nullptr;
    /// A button the drag plan taps whenever it is ready (the light switch).
    const char* tapWhenReady = nullptr;

    // Easy touch (touch/easy_touch.h); a lifted item goes to `target`.
    /// The item that a tap on one of `picks` sends there, lifted or not (the brush).
    const char* picker = nullptr;
    /// Its pots and surfaces, ending with null.
    const char* const* picks = nullptr;
};

/// The entry registered for `scene`, or null.
const SceneEntry* sceneEntry(std::string_view scene);

namespace detail {
struct SceneRegistrar {
    /// `entry` is a constant of the scene's file; it is kept, not copied.
    SceneRegistrar(const SceneEntry& entry, const char* typeName, std::unique_ptr<Component> (*script)());
};
}  // namespace detail

/// Registers the scene whose script class is `Cls` (placed on the object named
/// like the scene). One per scene, in the script's source file.
#define HH_SCENE(Cls, ...)                                                                     \
    static constexpr ::hh::SceneEntry hhSceneEntry_##Cls __VA_ARGS__;                          \
    static const ::hh::detail::SceneRegistrar hhScene_##Cls{                                   \
        hhSceneEntry_##Cls, Cls::kTypeName,                                                    \
        []() -> std::unique_ptr<::hh::Component> { return std::make_unique<Cls>(); }};

}  // namespace hh
