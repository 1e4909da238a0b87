/*
 * Vector arithmetic without state: a limited turn and stretch toward a target, done in polar form,
 * and distances summed over components.
 */
#include "data/helpers/ExtensionsVector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kestrova::Helpers::Extensions {

namespace {
float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target when it is within reach prevents overshoot: with a step of 2, 1 toward
    // 5 gives 3, but 1 toward 1.5 gives 1.5.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
}  // namespace

engine::Vector2 ExtensionsVector::RotateTowards(engine::Vector2 vector, engine::Vector2 target,
                                                float maxRadiansDelta, float maxMagnitudeDelta) {
    const float angle = std::atan2(vector.y, vector.x);
    // The remainder lies within half a turn either way, so going from 170 to -170 degrees counts
    // as +20, not -340.
    const float difference =
        std::remainder(std::atan2(target.y, target.x) - angle, 2.0f * std::numbers::pi_v<float>);
    // maxRadiansDelta must not be negative: std::clamp needs a lower bound no greater than the
    // upper.
    const float turned = angle + std::clamp(difference, -maxRadiansDelta, maxRadiansDelta);
    const float length = MoveTowards(vector.magnitude(), target.magnitude(), maxMagnitudeDelta);
    return {length * std::cos(turned), length * std::sin(turned)};
}

float ExtensionsVector::GetManhattanDistance(engine::Vector2 a, engine::Vector2 b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}
float ExtensionsVector::GetManhattanDistance(engine::Vector3 a, engine::Vector3 b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}
float ExtensionsVector::GetManhattanDistance(engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a);
}

}  // namespace Kestrova::Helpers::Extensions
