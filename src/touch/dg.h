// The draggable item: the one object a construction scene hands the child to
// move. A press lifts it and shows its hint, every drag frame moves it under
// the finger (at depth -1) and tests the scene's drop rules, a release puts
// it back where it started. Which hints and orders apply depends on the
// loaded scene's build index. A rule that fires removes the component, so
// no release follows a successful drop.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/script.h"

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
    Vec3 scale{};        ///< local scale at start; restored on release in build index 5

    /// A hint a press shows: the object and the alpha it gets.
    struct Hint {
        std::string name;
        float alpha;
    };
    /// The hints that mark this item's target in the loaded scene, as a press
    /// would show them now (the help for a stuck child bounces them in too).
    std::vector<Hint> hints() const;

    void awake() override;
    void start() override;
    void onMouseDown() override;
    void onMouseDrag() override;
    void onMouseUp() override;

private:
    friend struct DropRules;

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
    void pressSteps(int buildIndex);
    void releaseSteps(int buildIndex);
    /// The hint arrow of the trowel's current leg in the cement scene.
    static const char* trowelArrow();

    Vec3 screenPoint{};  // only its depth is used: conversions happen at depth 0
    Vec3 offset{};
    Event down_, move_, up_;
    int32_t flag1 = 0;  // movement latch: Pos holds a recorded position
    int32_t flag2 = 0;  // paint latch: set by a painting step
};

/// n when `name` is `prefix` followed by n in decimal without leading zeros
/// and lo <= n <= hi; otherwise 0.
int numberedName(std::string_view name, std::string_view prefix, int lo, int hi);

}  // namespace hh
