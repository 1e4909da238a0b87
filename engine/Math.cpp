/*
 * Does the trigonometry and rounding behind Mathf, Vector3 and Quaternion. Angles come in and go
 * out in degrees and are radians only inside. Euler, AngleAxis and LookRotation build rotations,
 * Slerp blends them, and eulerAngles takes one apart by reading matrix elements that follow from
 * Euler's axis order, so those two must change together. An axis, forward direction or quaternion
 * of zero length gives identity instead of a division by zero.
 */
#include "engine/Math.h"

#include <limits>

namespace engine {

namespace {

// Casting NaN or an out-of-range double to int is undefined, so both are caught before the cast. A
// double holds each int exactly, so the limits compare exactly: 3e9 gives 2147483647.
int SaturateToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

float NormalizeDegrees(float deg) {
    // fmod keeps the sign of its input: -90 stays -90 here and becomes 270 below.
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative such as -1e-8 plus 360 rounds to 360 itself; this brings it back to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

}  // namespace

// Rounds half to even, as the game's number code expects.
int Mathf::RoundToInt(float f) {
    return SaturateToInt(std::nearbyint(static_cast<double>(f)));
}
int Mathf::FloorToInt(float f) {
    return SaturateToInt(std::floor(static_cast<double>(f)));
}
int Mathf::CeilToInt(float f) {
    return SaturateToInt(std::ceil(static_cast<double>(f)));
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 delta = target - current;
    const float dist = delta.magnitude();
    // Returning target itself makes arrival exact. The zero test guards the division below when
    // maxDistanceDelta is negative.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + delta / dist * maxDistanceDelta;
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    const float hx = xDeg * Mathf::Deg2Rad * 0.5f;
    const float hy = yDeg * Mathf::Deg2Rad * 0.5f;
    const float hz = zDeg * Mathf::Deg2Rad * 0.5f;
    const Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
    const Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
    const Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
    const Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    // A quaternion stores half the angle: 90 degrees about y gives (0, 0.707, 0, 0.707).
    const float half = angleDeg * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const float n = Dot(q, q);
    if (n == 0.0f) return identity();
    // Dividing by the squared length gives the true inverse for a q that isn't of unit length too.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence the absolute value. The cap keeps a rounding error
    // above 1 from making acos return NaN.
    const float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0.0f) {
        // Negating all four parts keeps the rotation but takes the shorter arc.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // This close together sin(theta) nears zero and would spoil the weights below, so blend
    // straight and renormalize.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    // A zero up lands here as well, since its cross product is zero too.
    if (r.sqrMagnitude() == 0.0f) {
        // Up is parallel to forward: any perpendicular will do.
        r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::up() : Vector3::right(), f).normalized();
    }
    const Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by s, four times one component. If w may be small, the largest diagonal
    // entry picks x, y or z, which keeps s well above zero. Looking along (0, 0, -1) has trace -1
    // and takes the m11 branch: s = 4, giving (0, 1, 0, 0).
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = normalized();
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex = 0.0f, ey = 0.0f, ez = 0.0f;
    // Near a pitch of 90 degrees both arguments of each atan2 below shrink to zero, so yaw and
    // roll can't be told apart.
    if (std::fabs(sx) < 0.99999f) {
        ex = std::asin(sx);
        const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: fold the roll into the yaw.
        ex = sx > 0.0f ? Mathf::PI / 2.0f : -Mathf::PI / 2.0f;
        const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ey = std::atan2(-m20, m00);
    }
    // asin keeps the pitch within 90 degrees of level, so the angles may differ from those given
    // to Euler for the same rotation: (100, 0, 0) comes back as (80, 180, 180).
    return {NormalizeDegrees(ex * Mathf::Rad2Deg), NormalizeDegrees(ey * Mathf::Rad2Deg),
            NormalizeDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::normalized() const {
    const float n = std::sqrt(Dot(*this, *this));
    if (n < 1e-12f) return identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    const Vector3 qv{x, y, z};
    // Two cross products stand in for q * v * Inverse(q), which holds only for a unit q. A quarter
    // turn about y takes forward to right.
    const Vector3 t = Vector3::Cross(qv, v) * 2.0f;
    return v + t * w + Vector3::Cross(qv, t);
}

}  // namespace engine
