#include "platform/schedule/scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace hh {

namespace {
// Sums of frame times miss a wait's end by rounding; a wait of 0.1 s at 60
// frames a second must end on the sixth frame, not the seventh. A float frame
// time is off from its nominal value by up to a part in ten million, so the
// slack grows with the wait, and the countdown is a double: at 60 frames a
// second a float one ended waits of 12 s and more a frame late.
double countdown(float seconds) { return seconds - (1e-6 + 1e-7 * std::fabs(seconds)); }
}  // namespace

bool Scheduler::Owner::alive() const {
    GameObject* o = object.get();
    if (!script) return false;
    if (!o || o->pendingDestroy()) return false;
    for (const auto& c : o->components())
        if (c.get() == script) return !c->pendingRemoval();
    return false;
}

void Scheduler::invoke(Component& script, std::string method, float delay) {
    calls_.push_back({{ObjectRef(&script.gameObject()), &script}, std::move(method), countdown(delay),
                      script.engine().time().frameCount});
}

void Scheduler::start(Component& script, Routine routine) {
    if (routine.done()) return;
    Running r{{ObjectRef(&script.gameObject()), &script}, std::move(routine), script.engine().time().frameCount};
    r.remaining = countdown(r.routine.h_.promise().wait.seconds);
    routines_.push_back(std::move(r));
}

void Scheduler::advance(float gameDelta, float realDelta, uint64_t frame) {
    // Work started while advancing waits for the next frame.
    size_t n = calls_.size();
    for (size_t i = 0; i < n && i < calls_.size(); ++i) {
        Call& c = calls_[i];
        if (!c.owner.alive()) {
            c.remaining = -1e30;  // drop
            c.method.clear();
            continue;
        }
        if (c.createdFrame == frame) continue;
        c.remaining -= gameDelta;
        if (c.remaining <= 0) {
            std::string method = std::move(c.method);
            Owner owner = c.owner;
            c.method.clear();
            c.remaining = -1e30;
            const MessageTable* table = owner.script->messages();
            if (const MessageEntry* e = table ? table->find(method) : nullptr)
                e->call(*owner.script, std::nullopt);
            else if (!method.empty())
                owner.script->engine().noReceiver(owner.script->gameObject(), method, false);
        }
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.remaining <= -1e29; }),
                 calls_.end());

    n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        Running& r = routines_[i];
        if (!r.owner.alive()) {
            r.routine.reset();
            continue;
        }
        if (r.createdFrame == frame) continue;
        const Wait& w = r.routine.h_.promise().wait;
        bool due = false;
        switch (w.kind) {
            case Wait::Kind::frame: due = true; break;
            case Wait::Kind::gameSeconds: r.remaining -= gameDelta; due = r.remaining <= 0; break;
            case Wait::Kind::realSeconds: r.remaining -= realDelta; due = r.remaining <= 0; break;
        }
        if (!due) continue;
        auto h = r.routine.h_;
        h.resume();  // may start other routines: routines_ may grow, so no reference is kept
        Running& again = routines_[i];
        if (!again.routine.done()) again.remaining = countdown(h.promise().wait.seconds);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const Running& r) { return r.routine.done(); }),
                    routines_.end());
}

void Scheduler::forget(const Component* script) {
    // Marked, not erased: the next advance drops them with the other dead work.
    for (Call& c : calls_)
        if (c.owner.script == script) {
            c.owner.script = nullptr;
            c.owner.object = ObjectRef();
        }
    for (Running& r : routines_)
        if (r.owner.script == script) {
            r.owner.script = nullptr;
            r.owner.object = ObjectRef();
        }
}

void Scheduler::clear() {
    calls_.clear();
    routines_.clear();
}

}  // namespace hh
