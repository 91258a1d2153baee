/*
 * Implements the text forms of the math value types and the longer quaternion operations. Building
 * from Euler angles and reading them back share the Z, X, Y order, so one undoes the other up to
 * equivalent angles. Reading angles and looking along a direction both go through rotation matrix
 * entries.
 */
#include <algorithm>
#include <cstdio>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"

namespace engine {

namespace {
// Callers with fewer than four values rely on printf ignoring arguments the format does not use.
// Very large values can exceed the buffer; snprintf then cuts the text and still terminates it.
std::string Format(const char* fmt, float a, float b, float c = 0, float d = 0) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, fmt, a, b, c, d);
    return buffer;
}
}  // namespace

std::string Vector2::ToString() const { return Format("(%.2f, %.2f)", x, y); }
std::string Vector3::ToString() const { return Format("(%.2f, %.2f, %.2f)", x, y, z); }
std::string Vector4::ToString() const { return Format("(%.2f, %.2f, %.2f, %.2f)", x, y, z, w); }
std::string Color::ToString() const { return Format("RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, b, a); }
std::string Rect::ToString() const {
    return Format("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", x, y, width, height);
}
std::string Quaternion::ToString() const { return Format("(%.5f, %.5f, %.5f, %.5f)", x, y, z, w); }

Quaternion Quaternion::Euler(Vector3 degrees) {
    // Quaternions store the sine and cosine of half the angle: 90 degrees about Y gives y and w of
    // about 0.707 each.
    const float hx = degrees.x * MathUtil::DegToRad * 0.5f;
    const float hy = degrees.y * MathUtil::DegToRad * 0.5f;
    const float hz = degrees.z * MathUtil::DegToRad * 0.5f;
    const Quaternion qx(std::sin(hx), 0, 0, std::cos(hx));
    const Quaternion qy(0, std::sin(hy), 0, std::cos(hy));
    const Quaternion qz(0, 0, std::sin(hz), std::cos(hz));
    return qy * qx * qz;  // Z first, then X, then Y
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    // Normalizing here lets callers pass an axis of any length that is not close to zero.
    const Vector3 n = axis.normalized();
    const float h = degrees * MathUtil::DegToRad * 0.5f;
    const float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::normalized() const {
    const float m = std::sqrt(Dot(*this, *this));
    return m > 1e-12f ? Quaternion(x / m, y / m, z / m, w / m) : identity();
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = normalized();
    // Rotation matrix entries needed for the Y-X-Z decomposition.
    const float m12 = 2 * (q.y * q.z - q.w * q.x);
    // Rounding can push the entry slightly past 1, where asin would return NaN.
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ax, ay, az;
    ax = std::asin(sx);
    // Within about 0.8 degrees of a pitch of +-90, yaw and roll turn about the same axis and only
    // their combination is defined. The other branch gives it all to yaw: Euler(90, 30, 10) reads
    // back as about (90, 20, 0).
    if (std::fabs(sx) < 0.9999f) {
        ay = std::atan2(2 * (q.x * q.z + q.w * q.y), 1 - 2 * (q.x * q.x + q.y * q.y));
        az = std::atan2(2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z));
    } else {
        ay = std::atan2(-2 * (q.x * q.z - q.w * q.y), 1 - 2 * (q.y * q.y + q.z * q.z));
        az = 0;
    }
    auto wrap = [](float rad) {
        float d = rad * MathUtil::RadToDeg;
        // fmod keeps the sign, so -90 needs the added turn to become 270. The last test turns
        // results just short of 360 into 0.
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 359.9999f) d = 0;
        return d;
    };
    return {wrap(ax), wrap(ay), wrap(az)};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = MathUtil::Clamp01(t);
    float cosom = Dot(a, b);
    Quaternion end = b;
    // q and -q are the same rotation; negating the end when the dot product is negative takes the
    // shorter arc.
    if (cosom < 0) {
        cosom = -cosom;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    float k0, k1;
    // For nearly equal rotations the sine below approaches 0, so linear weights replace the
    // division; the final normalization restores unit length.
    if (cosom > 0.9995f) {
        k0 = 1 - t;
        k1 = t;
    } else {
        const float omega = std::acos(cosom);
        const float sinom = std::sin(omega);
        k0 = std::sin((1 - t) * omega) / sinom;
        k1 = std::sin(t * omega) / sinom;
    }
    return Quaternion(a.x * k0 + end.x * k1, a.y * k0 + end.y * k1, a.z * k0 + end.z * k1, a.w * k0 + end.w * k1)
        .normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-10f) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    // A forward parallel to up has a zero cross product. With the default up, right is then still
    // perpendicular to forward.
    if (r.sqrMagnitude() < 1e-10f) r = Vector3::right();
    const Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    const float trace = r.x + u.y + f.z;
    Quaternion q;
    // s is four times the component set to 0.25 * s. The branches choose one of magnitude at least
    // 0.5, so the divisions stay stable. For the identity the trace is 3, s is 4 and w is 1.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        const float s = std::sqrt(1 + r.x - u.y - f.z) * 2;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        const float s = std::sqrt(1 + u.y - r.x - f.z) * 2;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        const float s = std::sqrt(1 + f.z - r.x - u.y) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.normalized();
}

}  // namespace engine
