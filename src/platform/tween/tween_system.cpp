/*
 * Takes tweens through a delay, a run and an end, writing the values to transforms and sprite
 * colours. Starting a tween only stores it through push(); advance() later waits out the delay,
 * has begin() read the start values, then calls apply() until the run is over and applyEnd() for
 * the exact last values. Ids held by callers reach the two parallel arrays through a slot table,
 * and kill() is the one way a tween ends. While advance() runs, no entry changes its index,
 * because completions may start or end tweens in the middle of the pass.
 */
#include "platform/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/render/sprites.h"

namespace hh {

namespace {
// A run (or a delay) has reached its end when the elapsed time is this close
// to its length: sums of frame times never land exactly on it, and a float
// frame time is off from its nominal value by up to a part in ten million, so
// the slack grows with the length (a 732 s turn at 50 frames a second).
double slack(double seconds) { return 1e-6 + 1e-7 * std::fabs(seconds); }

// Relies on Kind listing the four keyed kinds first, with punch last among them, so a new kind
// must be placed on the right side of punch.
bool keyed(TweenSystem::Kind k) { return k <= TweenSystem::Kind::punch; }

// Angle rule: one correction of 360 at most, so targets beyond a turn spin.
float endAngle(float start, float requested) {
    // From 350 to a requested 10, d is -340 and the result 370, so the object turns 20 degrees
    // forward. From 0 to 720 the result is 360, which leaves one full turn.
    float d = requested - start;
    if (d > 180) return requested - 360;
    if (d < -180) return requested + 360;
    return requested;
}

Vec3 vec(const float* v) { return {v[0], v[1], v[2]}; }
void put(float* dst, Vec3 v) {
    dst[0] = v.x;
    dst[1] = v.y;
    dst[2] = v.z;
}
}  // namespace

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {
    static_assert(sizeof(Hot) <= 64, "a tween's per-frame data fits one cache line");
}

TweenSystem::~TweenSystem() = default;

// ---- storage ------------------------------------------------------------------------

int32_t TweenSystem::denseOf(uint64_t id) const {
    auto slot = static_cast<uint32_t>(id & 0xffffffffu);
    auto gen = static_cast<uint32_t>(id >> 32);
    // kill() raises a slot's generation, so the id of an ended tween fails here even when its slot
    // serves a new one. Generations start at 1 and skip 0, so id 0 matches nothing.
    if (slot >= slots_.size() || slots_[slot].gen != gen) return -1;
    return slots_[slot].dense;
}

uint64_t TweenSystem::push(Hot h, Cold c, const GameObject& obj) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    // Keeps dead entries from piling up when many tweens are started and stopped between two
    // passes. Compaction moves entries, so it is barred during a pass, which walks the arrays by
    // index.
    if (!advancing_ && dead_ > 64 && dead_ > live_) compact();
    c.slot = slot;
    h.obj = ObjectRef(&obj);
    h.createdFrame = static_cast<uint32_t>(engine_.time().frameCount);
    c.objKey = keyOf(obj);
    hot_.push_back(h);
    cold_.push_back(std::move(c));
    slots_[slot].dense = static_cast<int32_t>(hot_.size() - 1);
    uint64_t id = (uint64_t(slots_[slot].gen) << 32) | slot;
    byObject_[cold_.back().objKey].push_back(id);
    ++live_;
    return id;
}

void TweenSystem::kill(uint32_t d) {
    Hot& h = hot_[d];
    if (h.dead) return;
    // Built before the generation is raised below; afterwards idOf() would give a different id and
    // the object's list would keep the old one.
    uint64_t id = idOf(d);
    // The entry is only marked and keeps its place, so indexes that callers have collected stay
    // valid through a series of kills.
    h.dead = true;
    --live_;
    ++dead_;
    auto it = byObject_.find(cold_[d].objKey);
    if (it != byObject_.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), id), v.end());
        if (v.empty()) byObject_.erase(it);
    }
    Slot& s = slots_[cold_[d].slot];
    s.dense = -1;
    ++s.gen;
    if (s.gen == 0) s.gen = 1;
    freeSlots_.push_back(cold_[d].slot);
}

void TweenSystem::compact() {
    size_t j = 0;
    for (size_t i = 0; i < hot_.size(); ++i) {
        if (hot_[i].dead) continue;
        // Skips moving an entry onto itself, which could leave the strings and callbacks in Cold
        // with unspecified contents.
        if (i != j) {
            hot_[j] = hot_[i];
            cold_[j] = std::move(cold_[i]);
        }
        // Ids held outside stay valid across the move because only the slot's index changes. A
        // dead entry's slot is left alone, since a newer tween may already own it.
        slots_[cold_[j].slot].dense = static_cast<int32_t>(j);
        ++j;
    }
    hot_.resize(j);
    cold_.resize(j);
    dead_ = 0;
}

void TweenSystem::clear() {
    // During a pass the entries are only marked; advance() skips them and compacts at its end.
    for (uint32_t i = 0; i < hot_.size(); ++i) kill(i);
    if (!advancing_) compact();
}

// ---- starting -----------------------------------------------------------------------

uint64_t TweenSystem::add(Kind kind, GameObject& obj, const TweenRequest& r) {
    Hot h;
    h.kind = kind;
    h.duration = r.time.value_or(1.f);
    h.clock = r.delay.value_or(0.f);
    h.ease = static_cast<uint8_t>(r.easetype.value_or(Ease::easeOutExpo));
    h.loop = static_cast<LoopType8>(r.looptype.value_or(LoopType::none));
    h.islocal = r.islocal.value_or(false) && kind != Kind::scale && kind != Kind::punch;
    Cold c;
    c.request = r;
    c.delay = static_cast<float>(h.clock);
    return push(h, std::move(c), obj);
}

uint64_t TweenSystem::addFluentMove(GameObject& obj, Vec3 endWorld, float duration) {
    Hot h;
    h.kind = Kind::fluentMove;
    h.duration = duration;
    h.ease = static_cast<uint8_t>(Ease::easeOutQuad);
    put(h.target, endWorld);
    return push(h, Cold{}, obj);
}

uint64_t TweenSystem::addFluentColor(SpriteRenderer& renderer, Color end, float duration) {
    Hot h;
    h.kind = Kind::fluentColor;
    h.duration = duration;
    h.ease = static_cast<uint8_t>(Ease::easeOutQuad);
    h.target[0] = end.r;
    h.target[1] = end.g;
    h.target[2] = end.b;
    h.target[3] = end.a;
    Cold c;
    c.renderer = &renderer;
    return push(h, std::move(c), renderer.gameObject());
}

void TweenSystem::setFluentEase(uint64_t id, Ease e) {
    int32_t d = denseOf(id);
    if (d >= 0) hot_[d].ease = static_cast<uint8_t>(e);
}

void TweenSystem::setFluentDelay(uint64_t id, float seconds) {
    int32_t d = denseOf(id);
    // Once the run has begun, clock holds elapsed time, and writing a delay into it would make the
    // tween jump.
    if (d < 0 || hot_[d].phase != Phase::pending) return;
    cold_[d].delay = seconds;
    hot_[d].clock = seconds;
}

void TweenSystem::setFluentLoops(uint64_t id, int count, int mode) {
    int32_t d = denseOf(id);
    if (d < 0) return;
    // Any negative count becomes -1, which the countdown in advance() never touches; 0 is raised
    // to 1, so a tween runs at least once.
    cold_[d].loopsLeft = count < 0 ? -1 : std::max(1, count);
    cold_[d].loopMode = mode;
}

void TweenSystem::setFluentComplete(uint64_t id, std::function<void()> fn) {
    int32_t d = denseOf(id);
    if (d >= 0) cold_[d].done = std::move(fn);
}

// Called when the first delay is over, so the start values are those of that moment and not of the
// request. The fluent kinds return from the switch and thus neither replace other tweens nor get
// replaced.
bool TweenSystem::begin(uint32_t i, GameObject& obj) {
    Hot& h = hot_[i];
    Cold& c = cold_[i];
    const TweenRequest& r = c.request;
    Transform& t = obj.transform();
    Vec3 s{}, e{};
    switch (h.kind) {
        case Kind::move:
            s = h.islocal ? t.localPosition() : t.position();
            e = s;
            // A full position overrides the single axes; without it, an axis that was not named
            // stays at its start value.
            if (r.position) {
                e = *r.position;
            } else {
                if (r.x) e.x = *r.x;
                if (r.y) e.y = *r.y;
                if (r.z) e.z = *r.z;
            }
            break;
        case Kind::scale:
            s = t.localScale();
            e = {r.x.value_or(s.x), r.y.value_or(s.y), r.z.value_or(s.z)};
            break;
        case Kind::rotate:
            s = h.islocal ? t.localEulerAngles() : t.eulerAngles();
            e = {r.x ? endAngle(s.x, *r.x) : s.x, r.y ? endAngle(s.y, *r.y) : s.y,
                 r.z ? endAngle(s.z, *r.z) : s.z};
            break;
        case Kind::punch:
            s = t.localScale();
            e = {r.x.value_or(0.f), r.y.value_or(0.f), r.z.value_or(0.f)};  // amounts
            break;
        case Kind::fluentMove:
            put(h.start, t.position());
            return true;
        case Kind::fluentColor: {
            // The renderer can be read here because objectGone() found it among the object's
            // components earlier in the same step.
            Color col = c.renderer->color;
            h.start[0] = col.r;
            h.start[1] = col.g;
            h.start[2] = col.b;
            h.start[3] = col.a;
            return true;
        }
    }
    put(h.start, s);
    put(h.target, e);
    if (r.speed && *r.speed > 0) {
        // A punch stores amounts rather than an end point, so its own length is the distance. A
        // move over 3 units at speed 1.5 gets a duration of 2 seconds; a speed of zero or less
        // leaves the time in force.
        float dist = (h.kind == Kind::punch ? e : e - s).magnitude();
        h.duration = dist / *r.speed;
    }

    // Replacement: one running tween per kind and object.
    auto it = byObject_.find(c.objKey);
    if (it == byObject_.end()) return true;
    std::vector<uint32_t> replaced;
    for (uint64_t id : it->second) {
        int32_t d = denseOf(id);
        if (d < 0 || static_cast<uint32_t>(d) == i) continue;
        const Hot& o = hot_[d];
        // Tweens still in their first delay are left alone, so several can be queued with
        // different delays. One waiting between loops counts as running and is replaced.
        if (o.dead || o.kind != h.kind || o.phase == Phase::pending) continue;
        // With an equal request already under way, the newcomer is dropped and the old run goes on
        // without a restart.
        if (cold_[d].request == r) {
            kill(i);
            return false;
        }
        replaced.push_back(static_cast<uint32_t>(d));
    }
    // Killed after the loop because kill() erases from the very list being walked. Replaced tweens
    // send no completion.
    for (uint32_t d : replaced) kill(d);
    return true;
}

// ---- advancing ----------------------------------------------------------------------

bool TweenSystem::objectGone(uint32_t i, GameObject*& obj) {
    obj = hot_[i].obj.get();
    if (!obj || obj->pendingDestroy()) return true;
    if (hot_[i].kind != Kind::fluentColor) return false;
    // The stored pointer is only compared with the attached components, not followed, since the
    // renderer may already have been destroyed.
    const Component* r = cold_[i].renderer;
    for (const auto& c : obj->components())
        if (c.get() == r) return c->pendingRemoval();
    return true;
}

void TweenSystem::apply(uint32_t i, GameObject& obj, float p) {
    Hot& h = hot_[i];
    Transform& t = obj.transform();
    switch (h.kind) {
        case Kind::move:
        case Kind::scale:
        case Kind::rotate:
        case Kind::fluentMove: {
            float f = ease(static_cast<Ease>(h.ease), p);
            Vec3 v{h.start[0] + (h.target[0] - h.start[0]) * f, h.start[1] + (h.target[1] - h.start[1]) * f,
                   h.start[2] + (h.target[2] - h.start[2]) * f};
            if (h.kind == Kind::scale) t.setLocalScale(v);
            else if (h.kind == Kind::rotate) h.islocal ? t.setLocalEulerAngles(v) : t.setEulerAngles(v);
            else h.islocal ? t.setLocalPosition(v) : t.setPosition(v);
            break;
        }
        case Kind::punch: {
            float f = punchCurve(p);
            t.setLocalScale({h.start[0] + h.target[0] * f, h.start[1] + h.target[1] * f, h.start[2] + h.target[2] * f});
            break;
        }
        case Kind::fluentColor: {
            float f = ease(static_cast<Ease>(h.ease), p);
            float v[4];
            for (int k = 0; k < 4; ++k) v[k] = h.start[k] + (h.target[k] - h.start[k]) * f;
            cold_[i].renderer->color = {v[0], v[1], v[2], v[3]};  // objectGone() saw it attached
            break;
        }
    }
}

// Writes the stored values directly, because interpolating at the end could leave a rounding
// error.
void TweenSystem::applyEnd(uint32_t i, GameObject& obj, bool atTarget) {
    Hot& h = hot_[i];
    Transform& t = obj.transform();
    const float* v = atTarget ? h.target : h.start;
    switch (h.kind) {
        case Kind::move:
        case Kind::fluentMove: h.islocal ? t.setLocalPosition(vec(v)) : t.setPosition(vec(v)); break;
        case Kind::scale: t.setLocalScale(vec(v)); break;
        case Kind::rotate: h.islocal ? t.setLocalEulerAngles(vec(v)) : t.setEulerAngles(vec(v)); break;
        case Kind::punch: t.setLocalScale(vec(h.start)); break;  // a punch always ends where it began
        case Kind::fluentColor:
            cold_[i].renderer->color = {v[0], v[1], v[2], v[3]};
            break;
    }
}

void TweenSystem::advance(float gameDelta) {
    const auto frame = static_cast<uint32_t>(engine_.time().frameCount);
    advancing_ = true;
    const size_t n = hot_.size();  // tweens started while advancing wait for the next frame
    for (uint32_t i = 0; i < n; ++i) {
        if (hot_[i].dead) continue;
        GameObject* obj = nullptr;
        // Checked before the pause test, so a paused tween is still dropped when its object goes.
        if (objectGone(i, obj)) {
            kill(i);
            continue;
        }
        Hot& h = hot_[i];
        if (h.paused || h.createdFrame == frame) continue;

        double step = gameDelta;
        if (h.phase != Phase::running) {
            h.clock -= step;
            if (h.clock > slack(cold_[i].delay)) continue;
            // With 0.01 s of delay left and a frame of 0.02 s, clock becomes -0.01 and the run
            // starts with 0.01 s already elapsed.
            step = h.clock < 0 ? -h.clock : 0;  // what is left of this frame after the delay
            // Only the first run reads start values; a tween coming out of a wait between loops
            // keeps the ones it has.
            if (h.phase == Phase::pending && !begin(i, *obj)) continue;
            h.phase = Phase::running;
            h.clock = 0;
        }
        h.clock += step;
        // A duration of zero fails this test and goes straight to the end values, so the division
        // below never sees it.
        if (h.clock + slack(h.duration) < h.duration) {
            auto p = static_cast<float>(h.clock / h.duration);
            apply(i, *obj, h.backward ? 1 - p : p);
            continue;
        }

        // The run is over: exact end values, then the loop step, then the completion.
        applyEnd(i, *obj, !h.backward);
        bool over;
        if (keyed(h.kind)) {
            over = h.loop == LoopType8::none;
            // A looping tween is put back at its start in the same step, so its completion method
            // finds the object there.
            if (h.loop == LoopType8::loop) applyEnd(i, *obj, false);
            else if (h.loop == LoopType8::pingPong) h.backward = !h.backward;
        } else {
            Cold& c = cold_[i];
            if (c.loopsLeft > 0) --c.loopsLeft;
            over = c.loopsLeft == 0;
            if (!over) {
                if (c.loopMode == 1) {
                    h.backward = !h.backward;
                } else if (c.loopMode == 2) {
                    // Each round carries on by the same distance: 2 to 5 is followed by 5 to 8.
                    for (int k = 0; k < 4; ++k) {
                        float d = h.target[k] - h.start[k];
                        h.start[k] = h.target[k];
                        h.target[k] += d;
                    }
                } else {
                    applyEnd(i, *obj, false);
                }
            }
        }
        h.clock = 0;
        if (!over && keyed(h.kind) && cold_[i].delay > 0) {
            h.phase = Phase::between;
            h.clock = cold_[i].delay;
        }

        if (keyed(h.kind)) {
            const TweenRequest& r = cold_[i].request;
            // Copied, as the message may start tweens and make the arrays reallocate. Keyed tweens
            // send it after every run, looping ones included, while fluent tweens call back only
            // after the last.
            std::string method = r.oncomplete.value_or(std::string());
            GameObject* target = r.oncompletetarget.empty() ? obj : r.oncompletetarget.get();
            if (over) kill(i);
            // The completion may start or stop tweens: nothing of `h` is used after it.
            if (!method.empty() && target && !target->pendingDestroy()) engine_.sendMessage(target, method);
        } else if (over) {
            // Moved out first, because a callback that starts a tween can reallocate cold_ and
            // would otherwise move the function while it runs.
            std::function<void()> done = std::move(cold_[i].done);
            kill(i);
            if (done) done();
        }
    }
    advancing_ = false;
    if (dead_ > 0) compact();
}

// ---- per object -------------------------------------------------------------------

void TweenSystem::pause(GameObject& obj) {
    auto it = byObject_.find(keyOf(obj));
    if (it == byObject_.end()) return;
    // A paused tween stands still in its delay as well as in its run. Tweens added later are not
    // affected.
    for (uint64_t id : it->second)
        if (int32_t d = denseOf(id); d >= 0 && keyed(hot_[d].kind)) hot_[d].paused = true;
}

void TweenSystem::resume(GameObject& obj) {
    auto it = byObject_.find(keyOf(obj));
    if (it == byObject_.end()) return;
    for (uint64_t id : it->second)
        if (int32_t d = denseOf(id); d >= 0 && keyed(hot_[d].kind)) hot_[d].paused = false;
}

void TweenSystem::stop(GameObject& obj) {
    auto it = byObject_.find(keyOf(obj));
    if (it == byObject_.end()) return;
    // Collected first, since kill() shrinks the list and erases the map entry once it is empty.
    std::vector<uint32_t> doomed;
    for (uint64_t id : it->second)
        if (int32_t d = denseOf(id); d >= 0 && keyed(hot_[d].kind)) doomed.push_back(static_cast<uint32_t>(d));
    for (uint32_t d : doomed) kill(d);
}

void TweenSystem::discardOldest(GameObject& obj) {
    auto it = byObject_.find(keyOf(obj));
    if (it == byObject_.end()) return;
    for (uint64_t id : it->second)
        if (int32_t d = denseOf(id); d >= 0 && keyed(hot_[d].kind)) {
            // The loop must end here, as the kill invalidates its iterators.
            kill(static_cast<uint32_t>(d));
            return;
        }
}

void TweenSystem::forget(const Component& c) {
    auto it = byObject_.find(keyOf(c.gameObject()));
    if (it == byObject_.end()) return;
    std::vector<uint32_t> doomed;
    for (uint64_t id : it->second)
        if (int32_t d = denseOf(id); d >= 0 && cold_[d].renderer == &c) doomed.push_back(static_cast<uint32_t>(d));
    for (uint32_t d : doomed) kill(d);
}

int TweenSystem::count(const GameObject& obj) const {
    auto it = byObject_.find(keyOf(obj));
    // kill() removes ids at once, so the list length needs no check for dead entries.
    return it == byObject_.end() ? 0 : static_cast<int>(it->second.size());
}

}  // namespace hh
