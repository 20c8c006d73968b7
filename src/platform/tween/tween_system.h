// The tween facility behind tween.h: keeps every running tween and advances
// them once a frame. Completion methods are called by name after a run ends.
//
// Storage is two parallel arrays: the per-frame data every step touches
// (`Hot`, plain values) and what only starts, ends and completions read
// (`Cold`: the request, names, callbacks). An index from object to its tweens,
// in creation order, serves pause, stop, replacement and "oldest" without
// walking all tweens. Tweens ended while advancing are only marked, and the
// arrays are compacted once the frame's pass is over, so a completion method
// may start or stop tweens freely.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace hh {

class Engine;
class Component;
class SpriteRenderer;

class TweenSystem {
public:
    enum class Kind : uint8_t { move, scale, rotate, punch, fluentMove, fluentColor };

    explicit TweenSystem(Engine& engine);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    /// Advances every tween by `gameDelta` seconds of game time.
    void advance(float gameDelta);
    /// Tweens that have not ended.
    size_t size() const { return live_; }
    /// Ends every tween at once, without completions.
    void clear();

    /// Keyed request of one kind (move, scale, rotate, punch); returns its id.
    uint64_t add(Kind kind, GameObject& obj, const TweenRequest& r);
    uint64_t addFluentMove(GameObject& obj, Vec3 endWorld, float duration);
    uint64_t addFluentColor(SpriteRenderer& renderer, Color end, float duration);

    // Settings of a fluent tween; an id that has ended is ignored.
    void setFluentEase(uint64_t id, Ease e);
    void setFluentDelay(uint64_t id, float seconds);
    void setFluentLoops(uint64_t id, int count, int mode);
    void setFluentComplete(uint64_t id, std::function<void()> fn);

    // Keyed tweens of one object; its fluent tweens are not touched.
    void pause(GameObject& obj);
    void resume(GameObject& obj);
    void stop(GameObject& obj);
    void discardOldest(GameObject& obj);
    /// Tweens (keyed or fluent) on the object that have not ended.
    int count(const GameObject& obj) const;
    /// Ends the fluent colours of a renderer that is being removed from its
    /// living object, before a new component can take its address.
    void forget(const Component& c);
    bool alive(uint64_t id) const { return denseOf(id) >= 0; }

    Engine& engine() { return engine_; }

private:
    enum class Phase : uint8_t { pending, running, between };
    enum class LoopType8 : uint8_t { none, loop, pingPong };
    // One cache line per tween: what the per-frame pass reads and writes.
    struct Hot {
        ObjectRef obj;
        float start[4] = {0, 0, 0, 0};
        float target[4] = {0, 0, 0, 0};
        // Seconds: the delay still to wait while waiting, the elapsed time
        // while running. Double, so that long runs end on the right frame.
        double clock = 0;
        float duration = 1;
        uint32_t createdFrame = 0;  // low bits of the frame count
        Kind kind = Kind::move;
        Phase phase = Phase::pending;
        uint8_t ease = static_cast<uint8_t>(Ease::easeOutExpo);
        LoopType8 loop = LoopType8::none;
        bool paused = false, backward = false, islocal = false, dead = false;
    };
    struct Cold {
        TweenRequest request;  // keyed kinds: compared for the identical-request rule
        uint64_t objKey = 0;
        uint32_t slot = 0;              // id slot, for the id -> dense map
        float delay = 0;                // before the first run; keyed: before every run
        SpriteRenderer* renderer = nullptr;  // fluent colour
        std::function<void()> done;     // fluent completion
        int loopsLeft = 1;              // fluent: runs still to go, -1 endless
        int loopMode = 0;               // fluent: 0 restart, 1 ping-pong, 2 incremental
    };
    struct Slot {
        int32_t dense = -1;
        uint32_t gen = 1;
    };

    static uint64_t keyOf(const GameObject& o) { return (uint64_t(o.generation()) << 32) | o.slot(); }
    int32_t denseOf(uint64_t id) const;
    uint64_t idOf(uint32_t dense) const { return (uint64_t(slots_[cold_[dense].slot].gen) << 32) | cold_[dense].slot; }
    uint64_t push(Hot h, Cold c, const GameObject& obj);
    void kill(uint32_t dense);
    void compact();
    bool begin(uint32_t i, GameObject& obj);        // start values, replacement; false: discarded
    bool objectGone(uint32_t i, GameObject*& obj);  // its object (or renderer) ended
    void apply(uint32_t i, GameObject& obj, float p);
    void applyEnd(uint32_t i, GameObject& obj, bool atTarget);

    Engine& engine_;
    std::vector<Hot> hot_;
    std::vector<Cold> cold_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::unordered_map<uint64_t, std::vector<uint64_t>> byObject_;  // creation order
    size_t live_ = 0;
    size_t dead_ = 0;
    bool advancing_ = false;
};

}  // namespace hh
