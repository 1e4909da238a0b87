/*
 * Supplies the small value types for points, grid cells, rotations, colours and rectangles, and
 * the float helpers under them. Everything is passed and returned by value and nothing keeps state
 * between calls, so no order of calls matters; only the compound assignments change their object.
 * The Lerp functions clamp t through Mathf::Clamp01, while the LerpUnclamped ones run past the
 * ends. Equality on the types is exact, and Mathf::Approximately is the tolerant test for single
 * floats. Longer rotation code sits in engine/Math.cpp.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// Float helpers the game uses for smoothing, clamping and comparisons.
namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float, not a working tolerance: 1.0f + Epsilon is still 1.0f.
inline constexpr float Epsilon = 1.401298e-45f;

// Needs min <= max; with them swapped, a value below min gives min and other values above max give
// max. A NaN value fails both tests and comes back unchanged.
template <typename T>
constexpr T Clamp(T value, T min, T max) {
    return value < min ? min : (value > max ? max : value);
}
constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}
// Interpolates a to b by t clamped to 0..1.
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// A t outside 0..1 carries on along the line: 0 to 10 at 1.5 gives 15.
constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Where value lies between a and b, clamped to 0..1 (0 when a == b).
constexpr float InverseLerp(float a, float b, float value) {
    // Works downwards as well: from 10 to 0, value 4 gives -6 / -10 = 0.6. The a != b test guards
    // the division.
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}
// Moves current towards target by at most maxDelta.
inline float MoveTowards(float current, float target, float maxDelta) {
    // Returning target stops an overshoot: 9 towards 10 by 3 gives 10. A negative maxDelta moves
    // away from target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Equal within a relative tolerance, or within a few smallest floats near zero.
inline bool Approximately(float a, float b) {
    // Near 1000 the tolerance is about 0.001. The comparison is strict, so the Epsilon term is
    // what lets 0 equal 0.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
// Wraps t into [0, length).
inline float Repeat(float t, float length) {
    // floor rounds down, so negatives wrap upwards: t = -1 with length 3 gives -1 + 3 = 2. Clamp
    // absorbs rounding, and a tiny negative t can come out as length itself. length must be above
    // zero, since it divides.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Bounces t between 0 and length.
inline float PingPong(float t, float length) {
    // One trip there and back takes 2 * length: with length 3, t = 4 stays 4 and gives 3 - 1 = 2.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// The shortest signed difference between two angles in degrees.
inline float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw -340 wraps to 20; from 10 to 350 the 340 becomes -20. An exact half
    // turn stays +180.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
// Takes the short way round, but the result isn't wrapped: 350 to 10 at 0.5 gives 360, not 0.
inline float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}
// Float to int conversions that saturate instead of overflowing (NaN gives 0).
int RoundToInt(float f);
// Rounds towards minus infinity, unlike a cast: -1.5 gives -2, where CeilToInt gives -1.
int FloorToInt(float f);
int CeilToInt(float f);
}  // namespace Mathf

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root; compare it with a squared distance.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        const float m = magnitude();
        // Too short to have a dependable direction: gives zero rather than dividing by almost
        // nothing.
        return m > 1e-5f ? Vector2{x / m, y / m} : zero();
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.magnitude(); }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Multiplies part by part and gives a vector; Dot sums the same products into one number.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    // Exact comparison: vectors are compared as stored values.
    constexpr bool operator==(const Vector2&) const = default;
};
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    // z may be left out, which puts the point on the z = 0 plane.
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 can be passed wherever a Vector3 is expected, with z = 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT: as the game writes it

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    // The way back drops z, so it must be spelt out at the call.
    explicit constexpr operator Vector2() const { return {x, y}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // The result is either of unit length or exactly zero. Quaternion::AngleAxis and LookRotation
    // test for that zero to spot a missing direction, so keep it if the threshold changes.
    Vector3 normalized() const {
        const float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : zero();
    }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: right cross up is forward, and up cross right is back. Parallel inputs give
    // zero.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) {
        return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.magnitude();
    }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector3&) const = default;
};
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

// Whole-number coordinates with plain int arithmetic: nothing saturates, and signed overflow is
// undefined, so callers must keep values in range.
struct Vector2Int {
    int x = 0;
    int y = 0;
    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
    constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2Int operator*(int s) const { return {x * s, y * s}; }
    // Floats hold whole numbers exactly only up to 16777216; 16777217 becomes 16777216.
    explicit constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
    constexpr bool operator==(const Vector2Int&) const = default;
};

struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;
    constexpr Vector3Int() = default;
    constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3Int operator+(Vector3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3Int operator-(Vector3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3Int operator*(int s) const { return {x * s, y * s, z * s}; }
    // Loses precision past 16777216, as in Vector2Int.
    explicit constexpr operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    constexpr bool operator==(const Vector3Int&) const = default;
};

// A rotation as a unit quaternion. Euler angles are in degrees, applied z, then x, then y.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Being 1, it makes a default-constructed Quaternion the identity rather than an all-zero
    // value that is no rotation.
    float w = 1.0f;

    constexpr Quaternion() = default;
    // Stores the parts as given; call normalized() if they may not have unit length.
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // A rotation of angleDeg degrees about axis (any length; a zero axis gives identity).
    static Quaternion AngleAxis(float angleDeg, Vector3 axis);
    static Quaternion Inverse(Quaternion q);
    // For unit quaternions this is the cosine of half the angle between them; a negative result
    // means one is better negated before blending.
    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b);
    // Spherical interpolation by t clamped to 0..1, along the shortest path.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    // A rotation that looks along forward with the given up direction.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());

    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    // Gives identity when the length is under 1e-12.
    Quaternion normalized() const;

    // a * b turns by b first, then by a, so swapping them usually changes the result.
    Quaternion operator*(Quaternion o) const;
    Vector3 operator*(Vector3 v) const;
    // q and -q turn a vector the same way but compare unequal; use Angle to compare rotations.
    constexpr bool operator==(const Quaternion&) const = default;
};

// A colour as RGBA floats, usually 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Opaque unless told otherwise.
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // Green is 235 / 255 and blue 4 / 255, so this isn't pure (1, 1, 0).
    static constexpr Color yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static constexpr Color Lerp(Color a, Color b, float t) {
        t = Mathf::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // Scales alpha too: white * 0.5 is half transparent as well as grey.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Tints channel by channel; white leaves the other colour as it was.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Nothing is clamped, so sums may pass 1: white plus white has 2 in each channel, alpha
    // included.
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;
};

// An axis-aligned rectangle: position is the minimum corner.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    // width and height may be negative, so the edges are sorted here: x = 5 with width -3 has xMin
    // 2 and xMax 5.
    constexpr float xMin() const { return std::min(x, x + width); }
    constexpr float yMin() const { return std::min(y, y + height); }
    constexpr float xMax() const { return std::max(x, x + width); }
    constexpr float yMax() const { return std::max(y, y + height); }
    constexpr Vector2 position() const { return {x, y}; }
    // The stored values, which may be negative, unlike the sorted edges.
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    // Inside, edges on the minimum side included, on the maximum side excluded.
    constexpr bool Contains(Vector2 p) const {
        // A point on the edge two neighbours share is inside just one of them, and a rectangle of
        // zero width or height contains nothing.
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    constexpr bool Overlaps(const Rect& o) const {
        // Strict on each side, so touching isn't overlapping: 0..2 and 2..4 don't overlap.
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
