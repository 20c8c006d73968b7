/*
 * Advances a damped spring by one frame, with the caller's velocity as the only state kept between
 * calls.
 */
#include "platform/core/math.h"

#include <algorithm>

namespace hh::mathf {

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: at x = 1 this is 1 / 2.715, about 0.368.
    float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 original = target;
    if (maxSpeed >= 0) {
        float maxChange = maxSpeed * smoothTime;
        float len = change.magnitude();
        // Shortens the distance to cover but keeps its direction, so shifted acts as a nearer
        // target.
        if (len > maxChange && len > 0) change = change * (maxChange / len);
    }
    Vec3 shifted = current - change;
    Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vec3 out = shifted + (change + temp) * decay;
    // Never overshoot the wanted point.
    Vec3 toOriginal = original - current;
    Vec3 toOut = out - original;
    // A positive dot product means out lies beyond the target as seen from current. It then snaps
    // to the target, and the velocity becomes zero.
    if (toOriginal.x * toOut.x + toOriginal.y * toOut.y + toOriginal.z * toOut.z > 0) {
        out = original;
        velocity = (out - original) * (1.f / deltaTime);
    }
    return out;
}

}  // namespace hh::mathf
