// 4D vector value type (float components).
#pragma once

#include <cmath>
#include <string>

#include "engine/math/Vector3.h"

namespace engine {

// Carries four floats by value with component-wise arithmetic. All four components count alike in
// lengths, dot products and equality; w has no special role as a homogeneous coordinate. Shorter
// vectors convert upwards with the added components at 0.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_ = 0, float w_ = 0) : x(x_), y(y_), z(z_), w(w_) {}
    // A 2D vector does not reach this implicitly, as that would take two user-defined conversions
    // in a row.
    constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z), w(0) {}  // NOLINT: implicit like the engine's

    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }

    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend constexpr Vector4 operator*(float s, Vector4 a) { return a * s; }
    friend constexpr Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
    // Approximate, with the same squared-distance limit of 1e-10 as the smaller vectors.
    friend bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < 1e-10f; }

    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // t is clamped, so values outside 0..1 stop at a or b.
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * MathUtil::Clamp01(t); }

    std::string ToString() const;
};

}  // namespace engine
