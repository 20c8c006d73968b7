// Delayed calls by name and timed routines (coroutines). Both belong to one
// script instance: they stop when its object is destroyed or the script is
// removed. Game-time waits follow the time scale; real-time waits do not.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/schedule/coro.h"

namespace hh {

class Component;

/// What a routine waits for.
struct Wait {
    enum class Kind { frame, gameSeconds, realSeconds } kind = Kind::frame;
    float seconds = 0;
};
inline Wait nextFrame() { return {Wait::Kind::frame, 0}; }
inline Wait seconds(float s) { return {Wait::Kind::gameSeconds, s}; }
inline Wait realSeconds(float s) { return {Wait::Kind::realSeconds, s}; }

/// A timed routine: a coroutine that co_awaits Wait values.
class Routine {
public:
    struct promise_type {
        Wait wait;
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_never initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
        coro::suspend_always await_transform(Wait w) {
            wait = w;
            return {};
        }
    };
    Routine() = default;
    explicit Routine(coro::coroutine_handle<promise_type> h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { reset(); }
    bool done() const { return !h_ || h_.done(); }

private:
    friend class Scheduler;
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    coro::coroutine_handle<promise_type> h_{};
};

class Scheduler {
public:
    /// Calls `method` by name on that one script after `delay` game seconds.
    void invoke(Component& script, std::string method, float delay);
    /// Takes over a routine that has run to its first wait.
    void start(Component& script, Routine routine);
    /// Resumes what is due. Called once a frame by the engine.
    /// `frame` is the engine's frame number: work created in this frame waits for the next.
    void advance(float gameDelta, float realDelta, uint64_t frame);
    size_t pendingCount() const { return calls_.size() + routines_.size(); }
    /// Drops the work of a script that is being removed from its living
    /// object, before its memory can be reused by a new script there.
    void forget(const Component* script);
    void clear();

private:
    struct Owner {
        ObjectRef object;
        Component* script = nullptr;
        bool alive() const;
    };
    struct Call {
        Owner owner;
        std::string method;
        double remaining;
        uint64_t createdFrame;
    };
    struct Running {
        Owner owner;
        Routine routine;
        uint64_t createdFrame = 0;
        double remaining = 0;
    };
    std::vector<Call> calls_;
    std::vector<Running> routines_;
};

}  // namespace hh
