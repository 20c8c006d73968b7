// The draggable item: the one object a construction scene hands the child to
// move. A press lifts it and shows its hint, every drag frame moves it under
// the finger (at depth -1) and tests the scene's drop rules, a release puts
// it back where it started. The hints, orders and drop rules are the loaded
// scene's own (touch/scene_registry.h). A rule that fires removes the
// component, so no release follows a successful drop. With Easy touch
// (touch/easy_touch.h) taps lift the item and send it gliding through the
// same drag frames.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/script.h"
#include "touch/scene_registry.h"

namespace hh {

class dg final : public Script {
    HH_COMPONENT(dg)
public:
    using Callback = std::function<void()>;
    /// Subscriptions to the three notifications; the id unsubscribes.
    int subscribeActionDown(Callback cb) { return down_.add(std::move(cb)); }
    int subscribeActionMove(Callback cb) { return move_.add(std::move(cb)); }
    int subscribeActionUp(Callback cb) { return up_.add(std::move(cb)); }
    void unsubscribeActionDown(int id) { down_.remove(id); }
    void unsubscribeActionMove(int id) { move_.remove(id); }
    void unsubscribeActionUp(int id) { up_.remove(id); }

    Vec3 myPos{};        ///< local position at start: where a release puts the item
    int Sortorder = 0;   ///< toolkit sprite order at start (every item but "paint")
    int sort_order = 0;  ///< sprite renderer order at start ("paint")
    Vec3 Pos{};          ///< world position held by the movement latch
    Vec3 scale{};        ///< local scale at start (the finale restores it on release)

    using Hint = DragHint;
    /// The hints that mark this item's target in the loaded scene, as a press
    /// would show them now (the help for a stuck child bounces them in too).
    std::vector<Hint> hints() const;
    /// Gives each of hints() its alpha (a press's step).
    void showHints();
    /// Hides each of hints() (a release's step).
    void hideHints();
    /// The loaded scene's drop rules on this item, as each drag frame runs them.
    void testDropRules();
    /// Set by a painting step, cleared when the item moves: one step per movement.
    int32_t& paintLatch() { return flag2; }

    /// Easy touch: lifted by a tap, waiting for the tap that sends it.
    bool lifted() const { return lifted_; }
    /// Easy touch: on its way to where it goes.
    bool gliding() const { return glide_.has_value(); }

    void awake() override;
    void start() override;
    void update() override;
    void onMouseDown() override;
    void onMouseDrag() override;
    void onMouseUp() override;

private:
    class Event {
    public:
        int add(Callback cb) {
            subs_.push_back({++last_, std::move(cb)});
            return last_;
        }
        void remove(int id) {
            for (auto it = subs_.begin(); it != subs_.end(); ++it)
                if (it->first == id) {
                    subs_.erase(it);
                    return;
                }
        }
        void raise() const {
            auto copy = subs_;  // a callback may unsubscribe
            for (auto& s : copy) s.second();
        }

    private:
        std::vector<std::pair<int, Callback>> subs_;
        int last_ = 0;
    };

    std::optional<Vec3> pointerWorld() const;
    /// The loaded scene's entry, or null.
    const SceneEntry* scene() const;
    /// The press's common steps after the offset: what lifts the item.
    void lift();
    /// The release's steps: the item goes back where it started.
    void putBack();
    /// One drag frame with the item at world point `at`.
    void dragAt(Vec2 at);
    bool gone() const { return pendingRemoval() || gameObject().pendingDestroy(); }
    /// A press elsewhere while Easy touch is on: may send the item on its way.
    void tapElsewhere();
    void glideStep();

    Vec3 screenPoint{};  // only its depth is used: conversions happen at depth 0
    Vec3 offset{};
    Event down_, move_, up_;
    int32_t flag1 = 0;  // movement latch: Pos holds a recorded position
    int32_t flag2 = 0;  // paint latch: set by a painting step

    // Easy touch.
    struct Glide {
        Vec2 from, to;
        bool paint;
        float duration;
        std::optional<float> over;  // up to this height, across, then down: not through what lies between
        float t = 0;       // game seconds since it set off
        float owed = 0;    // painting: drag frames due, at kPaintRate a second
        float angle = 0;   // painting: where the brush is on its small circles
        bool painted = false;  // a painting step came of it
    };
    std::optional<Glide> glide_;
    bool lifted_ = false;
    bool pressLifted_ = false;    // the press began on the lifted item
    bool pressOnPick_ = false;    // the press was on a pot or a wall this item's touch box only reaches over
    uint64_t pressFrame_ = ~0ull;  // the frame of the last press on the item
    double pressTime_ = 0;         // real time of that press
    Vec2 pressAt_{};               // world point of that press
};

/// n when `name` is `prefix` followed by n in decimal without leading zeros
/// and lo <= n <= hi; otherwise 0.
int numberedName(std::string_view name, std::string_view prefix, int lo, int hi);

}  // namespace hh
