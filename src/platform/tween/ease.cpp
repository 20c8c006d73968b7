// The ease curves as fractions of the way from start to target. The ones the
// game relies on (spring, the elastic pair with period 0.3, out-bounce) follow
// their fixed definitions; the rest are the usual Penner forms.
#include <cctype>
#include <cmath>

#include "platform/tween/tween.h"

namespace hh {

namespace {
// These constants fix the shape of the curves: kBack sets how far the back curves overshoot, and
// kPeriod is the length of one swing in the elastic and punch curves.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
constexpr float kPeriod = 0.3f;
constexpr float kShift = kPeriod / 4;  // amplitude equals the full change, so the shift is period / 4

// Four parabolas with the same steepness, 7.5625 = 2.75 squared, joined where each reaches 1. The
// second has its low point of 0.75 at t = 1.5 / 2.75, and at t = 2 / 2.75 it is back at 0.25 +
// 0.75 = 1. Changing one offset alone would make the curve jump.
float outBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
// The out-bounce turned round in both time and value, so both share one set of constants.
float inBounce(float t) { return 1 - outBounce(1 - t); }

// The shift of 0.075 makes the wave exactly -1 at t = 0, which is what lets the elastic curves
// meet their end value: ease-out starts at 1 * -1 + 1 = 0.
float elasticWave(float t) { return std::sin((t - kShift) * (2 * kPi) / kPeriod); }

// A name's position is the number of its Ease: easeFromName casts the index and easeName indexes
// with the value. Order here and in the enum must change together.
const char* const kNames[] = {
    "easeInQuad",    "easeOutQuad",    "easeInOutQuad",  "easeInCubic",    "easeOutCubic",
    "easeInOutCubic", "easeInQuart",   "easeOutQuart",   "easeInOutQuart", "easeInQuint",
    "easeOutQuint",  "easeInOutQuint", "easeInSine",     "easeOutSine",    "easeInOutSine",
    "easeInExpo",    "easeOutExpo",    "easeInOutExpo",  "easeInCirc",     "easeOutCirc",
    "easeInOutCirc", "linear",         "spring",         "easeInBounce",   "easeOutBounce",
    "easeInOutBounce", "easeInBack",   "easeOutBack",    "easeInOutBack",  "easeInElastic",
    "easeOutElastic", "easeInOutElastic", "punch"};
}  // namespace

// Starts and ends at 0, swinging to both sides with fading strength: about 0.59 at t = 0.075 and
// -0.21 at t = 0.225. The end test is needed because the formula alone does not land exactly on 0
// at t = 1.
float punchCurve(float t) {
    if (t <= 0 || t >= 1) return 0;
    return std::exp2(-10 * t) * std::sin(2 * kPi * t / kPeriod);
}

// Takes t from 0 to 1. Results may leave that range for the spring, back, elastic and punch
// curves, and punch returns to 0 rather than reaching 1.
float ease(Ease e, float t) {
    switch (e) {
        case Ease::easeInQuad: return t * t;
        case Ease::easeOutQuad: return -t * (t - 2);
        case Ease::easeInOutQuad:
            if (t < 0.5f) return 2 * t * t;
            // Remaps the second half to 0..1. At t = 0.75 this gives 0.5 and a result of 0.875; at
            // t = 0.5 both halves give 0.5.
            t = 2 * t - 1;
            return -0.5f * (t * (t - 2) - 1);
        case Ease::easeInCubic: return t * t * t;
        case Ease::easeOutCubic: t -= 1; return t * t * t + 1;
        case Ease::easeInOutCubic:
            if (t < 0.5f) return 4 * t * t * t;
            // The second half runs from -1 to 0, so the power fades to nothing at the target: t =
            // 0.75 gives -0.5 and a result of 0.9375.
            t = 2 * t - 2;
            return 0.5f * (t * t * t + 2);
        case Ease::easeInQuart: return t * t * t * t;
        // An even power loses the sign of the negative t, so it is subtracted here, where the
        // cubic and quintic forms add.
        case Ease::easeOutQuart: t -= 1; return -(t * t * t * t - 1);
        case Ease::easeInOutQuart:
            if (t < 0.5f) return 8 * t * t * t * t;
            t = 2 * t - 2;
            return -0.5f * (t * t * t * t - 2);
        case Ease::easeInQuint: return t * t * t * t * t;
        case Ease::easeOutQuint: t -= 1; return t * t * t * t * t + 1;
        case Ease::easeInOutQuint:
            if (t < 0.5f) return 16 * t * t * t * t * t;
            t = 2 * t - 2;
            return 0.5f * (t * t * t * t * t + 2);
        case Ease::easeInSine: return 1 - std::cos(t * kPi / 2);
        case Ease::easeOutSine: return std::sin(t * kPi / 2);
        case Ease::easeInOutSine: return -0.5f * (std::cos(kPi * t) - 1);
        // The power is still about 0.001 at t = 0, so the end is returned exactly; the other
        // exponential curves do the same.
        case Ease::easeInExpo: return t <= 0 ? 0 : std::exp2(10 * (t - 1));
        case Ease::easeOutExpo: return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
        case Ease::easeInOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            if (t < 0.5f) return 0.5f * std::exp2(10 * (2 * t - 1));
            return 0.5f * (2 - std::exp2(-10 * (2 * t - 1)));
        // fmax keeps the root's argument from going negative, which would yield NaN if t strays
        // past 1.
        case Ease::easeInCirc: return -(std::sqrt(std::fmax(0.f, 1 - t * t)) - 1);
        case Ease::easeOutCirc: t -= 1; return std::sqrt(std::fmax(0.f, 1 - t * t));
        case Ease::easeInOutCirc:
            if (t < 0.5f) return -0.5f * (std::sqrt(std::fmax(0.f, 1 - 4 * t * t)) - 1);
            t = 2 * t - 2;
            return 0.5f * (std::sqrt(std::fmax(0.f, 1 - t * t)) + 1);
        case Ease::linear: return t;
        case Ease::spring: {
            // Clamped because pow of a negative base with exponent 2.2 is NaN, which a t above 1
            // would cause.
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            // The sine part fades with 1 - t while the last factor shrinks to 1. At t = 0.5 the
            // result is already about 1.05, past the target, and at t = 1 it is 1.
            return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
                   (1 + 1.2f * (1 - t));
        }
        case Ease::easeInBounce: return inBounce(t);
        case Ease::easeOutBounce: return outBounce(t);
        case Ease::easeInOutBounce:
            if (t < 0.5f) return inBounce(2 * t) * 0.5f;
            return outBounce(2 * t - 1) * 0.5f + 0.5f;
        // Negative until t passes about 0.63, so the motion first backs away: t = 0.5 gives about
        // -0.088.
        case Ease::easeInBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::easeOutBack: t -= 1; return t * t * ((kBack + 1) * t + kBack) + 1;
        case Ease::easeInOutBack: {
            // Each half is scaled by 0.5, which would halve the overshoot too; the larger factor
            // brings it back to about 10 percent.
            const float s = kBack * 1.525f;
            if (t < 0.5f) {
                t *= 2;
                return 0.5f * (t * t * ((s + 1) * t - s));
            }
            t = 2 * t - 2;
            return 0.5f * (t * t * ((s + 1) * t + s) + 2);
        }
        case Ease::easeInElastic:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            t -= 1;
            return -(std::exp2(10 * t) * elasticWave(t));
        case Ease::easeOutElastic:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return std::exp2(-10 * t) * elasticWave(t) + 1;
        case Ease::easeInOutElastic: {
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            // Centres the wave on the middle. Both branches give 0.5 at u = 0, so the halves join
            // without a step.
            float u = 2 * t - 1;
            if (u < 0) return -0.5f * (std::exp2(10 * u) * elasticWave(u));
            return std::exp2(-10 * u) * elasticWave(u) * 0.5f + 1;
        }
        case Ease::punch: return punchCurve(t);
    }
    // Reached only by a value outside the enum, which then moves linearly, in line with the name
    // easeName gives it.
    return t;
}

// Ignores case but needs the full name, since lengths are compared first; an unknown or empty name
// gives nullopt.
std::optional<Ease> easeFromName(std::string_view name) {
    for (size_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i) {
        std::string_view n = kNames[i];
        if (n.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < n.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(n[k])) == std::tolower(static_cast<unsigned char>(name[k]));
        if (same) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

const char* easeName(Ease e) {
    auto i = static_cast<size_t>(e);
    return i < sizeof(kNames) / sizeof(kNames[0]) ? kNames[i] : "linear";
}

}  // namespace hh
