// Keyed tween requests (move, scale, rotate, punch scale) and fluent tweens of
// a world position or a sprite colour. A request is a structure of optional
// fields in the order of the tween keys, so designated initialisers read like
// the game's tables:
//   tween::move(obj, {.x = 1.5f, .time = 1, .easetype = Ease::spring,
//                     .oncomplete = "spoonDg", .oncompletetarget = &gameObject()});
// Everything takes effect from the next frame and runs on game time.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace hh {

class SpriteRenderer;
class Log;
class TweenSystem;

/// The ease curves, in their fixed order from 0.
enum class Ease {
    easeInQuad, easeOutQuad, easeInOutQuad, easeInCubic, easeOutCubic, easeInOutCubic,
    easeInQuart, easeOutQuart, easeInOutQuart, easeInQuint, easeOutQuint, easeInOutQuint,
    easeInSine, easeOutSine, easeInOutSine, easeInExpo, easeOutExpo, easeInOutExpo,
    easeInCirc, easeOutCirc, easeInOutCirc, linear, spring, easeInBounce, easeOutBounce,
    easeInOutBounce, easeInBack, easeOutBack, easeInOutBack, easeInElastic, easeOutElastic,
    easeInOutElastic, punch
};
enum class LoopType { none, loop, pingPong };

/// Fraction of the way from start to target at progress t (0..1).
float ease(Ease e, float t);
std::optional<Ease> easeFromName(std::string_view name);  ///< case-insensitive
const char* easeName(Ease e);
/// Offset factor of a punch at progress t: 2^(-10t)·sin(2πt/0.3), exactly 0 at 0 and 1.
float punchCurve(float t);
std::optional<LoopType> loopTypeFromName(std::string_view name);  ///< case-insensitive

struct TweenRequest {
    // Every member has an initialiser, so designated initialisers that name
    // only some keys compile without warnings.
    std::optional<float> x{}, y{}, z{};
    std::optional<Vec3> position{};
    std::optional<float> time{};   ///< seconds, default 1
    std::optional<float> speed{};  ///< units (degrees) per second; wins over time
    std::optional<float> delay{};  ///< seconds, default 0
    std::optional<Ease> easetype{};  ///< default easeOutExpo
    std::optional<LoopType> looptype{};  ///< default none
    std::optional<bool> islocal{};  ///< default false: world space
    std::optional<std::string> oncomplete{};
    ObjectRef oncompletetarget{};  ///< default: the tweened object
    friend bool operator==(const TweenRequest&, const TweenRequest&) = default;
};

/// Sets one key of a request from text (for content): keys match without
/// regard to case. Returns false, and logs an error, for an unknown key or a
/// value that does not fit it.
bool setTweenKey(TweenRequest& request, std::string_view key, std::string_view value, Log* log);
/// The object-valued key ("oncompletetarget"), same rules.
bool setTweenKey(TweenRequest& request, std::string_view key, GameObject* value, Log* log);

namespace tween {
// A null object does nothing: the lookup that found nothing (Script::need)
// has already written the one error line that names it.
void move(GameObject* obj, const TweenRequest& r);
void scale(GameObject* obj, const TweenRequest& r);
void rotate(GameObject* obj, const TweenRequest& r);
void punchScale(GameObject* obj, const TweenRequest& r);
// pause, resume, stop and discardOldest act on the object's keyed tweens;
// its fluent tweens run on.
void pause(GameObject* obj);
void resume(GameObject* obj);
void stop(GameObject* obj);
void discardOldest(GameObject* obj);
/// Tweens (keyed or fluent) on the object that have not ended.
int count(GameObject* obj);
}  // namespace tween

/// Handle on a fluent tween; settings are made right after creation.
class FluentTween {
public:
    FluentTween() = default;
    FluentTween(TweenSystem* sys, uint64_t id) : sys_(sys), id_(id) {}
    FluentTween& setEase(Ease e);  ///< linear, easeInOutBack or easeOutQuad (default)
    FluentTween& setDelay(float seconds);
    /// -1: endless. Only restart mode (0) is used by the game.
    FluentTween& setLoops(int count, int mode = 0);
    FluentTween& onComplete(std::function<void()> fn);
    bool valid() const { return id_ != 0; }
    uint64_t id() const { return id_; }

private:
    TweenSystem* sys_ = nullptr;
    uint64_t id_ = 0;
};

namespace fluent {
FluentTween move(GameObject* obj, Vec3 endWorld, float duration);
FluentTween color(SpriteRenderer* renderer, Color end, float duration);
}  // namespace fluent

}  // namespace hh
