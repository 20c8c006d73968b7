/*
 * Turns tween settings and script-style calls into work for the engine's TweenSystem. The
 * setTweenKey overloads fill a TweenRequest one key at a time, one from text and one from an
 * object, and report bad input through fail. The functions in namespace tween then find the system
 * through the object's engine and pass the request on. The fluent functions instead create the
 * tween at once and return a handle whose setters adjust it by id.
 */
#include "platform/tween/tween.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/render/sprites.h"
#include "platform/services/log.h"
#include "platform/tween/tween_system.h"

namespace hh {

namespace {
// Equal apart from letter case; the length test also keeps the index valid for b.
bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Reads exactly n numbers, with commas and parentheses treated as blanks, so "(1, 2, 3)" and "1 2
// 3" are the same. Too few numbers or anything left over fails. out may be partly written by then,
// which is why callers parse into locals first.
bool parseFloats(std::string_view text, float* out, int n) {
    std::string s(text);
    for (char& ch : s)
        if (ch == ',' || ch == '(' || ch == ')') ch = ' ';
    // strtof, like a stream, skips leading blanks and refuses out-of-range numbers.
    const char* p = s.c_str();
    for (int i = 0; i < n; ++i) {
        char* end = nullptr;
        // strtof sets errno on a range error but does not reset it on success, so an old value
        // would be mistaken for a failure.
        errno = 0;
        out[i] = std::strtof(p, &end);
        // end == p means no number was found; ERANGE refuses one a float cannot hold, such as
        // "1e50".
        if (end == p || errno == ERANGE) return false;
        p = end;
    }
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    return *p == '\0';
}

// Goes through a float, so "2.0" is accepted as 2 while "2.5" is refused because the cast changes
// it.
bool parseInt(std::string_view text, int& out) {
    float f = 0;
    if (!parseFloats(text, &f, 1) || f != static_cast<float>(static_cast<int>(f))) return false;
    out = static_cast<int>(f);
    return true;
}

enum class Key { x, y, z, position, time, speed, delay, easetype, looptype, islocal, oncomplete, oncompletetarget };
// Names are matched without regard to case. A new key needs an entry here and a case in the text
// overload of setTweenKey.
const std::pair<const char*, Key> kKeys[] = {
    {"x", Key::x},           {"y", Key::y},         {"z", Key::z},
    {"position", Key::position}, {"time", Key::time}, {"speed", Key::speed},
    {"delay", Key::delay},   {"easetype", Key::easetype}, {"looptype", Key::looptype},
    {"islocal", Key::islocal}, {"oncomplete", Key::oncomplete}, {"oncompletetarget", Key::oncompletetarget}};

std::optional<Key> keyFromName(std::string_view name) {
    for (const auto& [n, k] : kKeys)
        if (sameKey(n, name)) return k;
    return std::nullopt;
}

// Always returns false, so a caller can log and fail in one statement. A bad time reads: tween key
// "time": not a number: "abc".
bool fail(Log* log, std::string_view key, std::string_view value, const char* why) {
    if (log) log->error("tween key \"" + std::string(key) + "\": " + why + " \"" + std::string(value) + "\"");
    return false;
}
}  // namespace

// Returns nullopt for an unknown name, which leaves setTweenKey free to try the value as a number.
std::optional<LoopType> loopTypeFromName(std::string_view name) {
    if (sameKey(name, "none")) return LoopType::none;
    if (sameKey(name, "loop")) return LoopType::loop;
    if (sameKey(name, "pingPong")) return LoopType::pingPong;
    return std::nullopt;
}

// Returns true when the value was stored. A refused value leaves the request as it was, because
// each field is assigned only after its text has parsed.
bool setTweenKey(TweenRequest& r, std::string_view key, std::string_view value, Log* log) {
    std::optional<Key> k = keyFromName(key);
    if (!k) return fail(log, key, value, "unknown key, value");
    float f = 0;
    // Shared by the keys that take a single number; the optional stays unset until a valid one
    // arrives, which keeps "not given" apart from zero.
    auto number = [&](std::optional<float>& slot) {
        if (!parseFloats(value, &f, 1)) return fail(log, key, value, "not a number:");
        slot = f;
        return true;
    };
    switch (*k) {
        case Key::x: return number(r.x);
        case Key::y: return number(r.y);
        case Key::z: return number(r.z);
        case Key::time: return number(r.time);
        case Key::speed: return number(r.speed);
        case Key::delay: return number(r.delay);
        case Key::position: {
            float v[3];
            if (!parseFloats(value, v, 3)) return fail(log, key, value, "not three numbers:");
            r.position = Vec3{v[0], v[1], v[2]};
            return true;
        }
        case Key::easetype: {
            int code = -1;
            // The name is tried first, then a whole number from 0 up to the code of punch. The
            // number is the position in the name table, so "21" means the same as "linear". The
            // upper bound relies on punch staying the last curve.
            if (auto e = easeFromName(value)) r.easetype = *e;
            else if (parseInt(value, code) && code >= 0 && code <= static_cast<int>(Ease::punch))
                r.easetype = static_cast<Ease>(code);
            else return fail(log, key, value, "no such ease curve:");
            return true;
        }
        case Key::looptype: {
            int code = -1;
            // A name or a code from 0 to 2; the range check comes before the cast so that no other
            // number becomes a LoopType.
            if (auto l = loopTypeFromName(value)) r.looptype = *l;
            else if (parseInt(value, code) && code >= 0 && code <= 2) r.looptype = static_cast<LoopType>(code);
            else return fail(log, key, value, "no such loop mode:");
            return true;
        }
        case Key::islocal:
            if (sameKey(value, "true") || value == "1") r.islocal = true;
            else if (sameKey(value, "false") || value == "0") r.islocal = false;
            else return fail(log, key, value, "not true or false:");
            return true;
        // Stored unchecked, so a wrong callback name is not noticed here.
        case Key::oncomplete: r.oncomplete = std::string(value); return true;
        case Key::oncompletetarget: return fail(log, key, value, "takes an object, not the text");
    }
    return false;
}

// Only oncompletetarget takes an object; every other key is refused here, just as the text
// overload refuses that one. A null object is not an error, and messages show it with an empty
// name.
bool setTweenKey(TweenRequest& r, std::string_view key, GameObject* value, Log* log) {
    std::optional<Key> k = keyFromName(key);
    if (!k) return fail(log, key, value ? value->name() : "", "unknown key, object");
    if (*k != Key::oncompletetarget) return fail(log, key, value ? value->name() : "", "takes text, not the object");
    r.oncompletetarget = ObjectRef(value);
    return true;
}

namespace tween {
namespace {
// A null object does nothing: the lookup that found nothing has said so.
void start(TweenSystem::Kind kind, GameObject* obj, const TweenRequest& r) {
    // The system is reached through the object's own engine, so no global is needed.
    if (obj) obj->engine().tweens().add(kind, *obj, r);
}
}  // namespace

void move(GameObject* obj, const TweenRequest& r) { start(TweenSystem::Kind::move, obj, r); }
void scale(GameObject* obj, const TweenRequest& r) { start(TweenSystem::Kind::scale, obj, r); }
void rotate(GameObject* obj, const TweenRequest& r) { start(TweenSystem::Kind::rotate, obj, r); }
void punchScale(GameObject* obj, const TweenRequest& r) {
    start(TweenSystem::Kind::punch, obj, r);
}

// Pausing, resuming, stopping and discarding act on the object as a whole, not on a single tween,
// and do nothing for null.
void pause(GameObject* obj) {
    if (obj) obj->engine().tweens().pause(*obj);
}
void resume(GameObject* obj) {
    if (obj) obj->engine().tweens().resume(*obj);
}
void stop(GameObject* obj) {
    if (obj) obj->engine().tweens().stop(*obj);
}
void discardOldest(GameObject* obj) {
    if (obj) obj->engine().tweens().discardOldest(*obj);
}
// A null object counts as having no tweens.
int count(GameObject* obj) { return obj ? obj->engine().tweens().count(*obj) : 0; }
}  // namespace tween

// ---- fluent ---------------------------------------------------------------------------

FluentTween& FluentTween::setEase(Ease e) {
    // The handle holds only a system pointer and an id. Without a system each setter does nothing
    // but still returns itself, so a chain of calls on an empty handle runs through harmlessly.
    if (sys_) sys_->setFluentEase(id_, e);
    return *this;
}
FluentTween& FluentTween::setDelay(float seconds) {
    if (sys_) sys_->setFluentDelay(id_, seconds);
    return *this;
}
FluentTween& FluentTween::setLoops(int count, int mode) {
    if (sys_) sys_->setFluentLoops(id_, count, mode);
    return *this;
}
FluentTween& FluentTween::onComplete(std::function<void()> fn) {
    if (sys_) sys_->setFluentComplete(id_, std::move(fn));
    return *this;
}

namespace fluent {
FluentTween move(GameObject* obj, Vec3 endWorld, float duration) {
    // Returns an empty handle for null, so callers can chain setters without testing the object
    // first.
    if (!obj) return {};
    TweenSystem& sys = obj->engine().tweens();
    // The tween is already added when the handle is returned; the setters chained after it change
    // a tween the system holds.
    return FluentTween(&sys, sys.addFluentMove(*obj, endWorld, duration));
}

FluentTween color(SpriteRenderer* renderer, Color end, float duration) {
    if (!renderer) return {};
    // Works from the renderer rather than its object, and takes the engine from there.
    TweenSystem& sys = renderer->engine().tweens();
    return FluentTween(&sys, sys.addFluentColor(*renderer, end, duration));
}
}  // namespace fluent

}  // namespace hh
