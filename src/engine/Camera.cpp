/*
 * Converts between screen pixels and world space in two stages: the pixel rectangle maps to a
 * -1..1 square, and the square is scaled by the view size and turned by the camera's transform.
 * Orthographic views scale by a fixed half height, perspective views by a half height that grows
 * with depth. ProjectToScreen runs the same stages backwards.
 */
#include "engine/Camera.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/Transform.h"

namespace engine {

Rect Camera::pixelRect() const {
    if (hasPixelRect_) return pixelRect_;
    Engine* engine = Engine::Current();
    // A rectangle of 1 by 1 keeps the divisions by width and height valid when there is no engine.
    if (!engine) return {0, 0, 1, 1};
    return {0, 0, static_cast<float>(engine->screen().width()), static_cast<float>(engine->screen().height())};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

namespace {
// Screen point to the camera's view plane at distance 1 (x, y in -1..1 range scaled).
Vector2 ToNdc(const Rect& r, Vector3 p) {
    // In an 800 by 600 rectangle at the origin, the point (600, 150) gives (0.5, -0.5).
    return {(p.x - r.x) / r.width * 2 - 1, (p.y - r.y) / r.height * 2 - 1};
}
}  // namespace

Ray Camera::RayThroughScreen(Vector3 screenPoint) const {
    Rect r = pixelRect();
    Vector2 ndc = ToNdc(r, screenPoint);
    Quaternion rot = transform()->rotation();
    Vector3 pos = transform()->position();
    if (orthographic) {
        // Orthographic rays are parallel, so the screen point shifts the origin and leaves the
        // direction alone.
        Vector3 local(ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, nearClipPlane);
        return {pos + rot * local, (rot * Vector3::forward()).normalized()};
    }
    // Half the view height at distance 1: about 0.577 for a field of view of 60 degrees.
    float t = std::tan(fieldOfView * 0.5f * MathUtil::DegToRad);
    Vector3 dir(ndc.x * t * aspect(), ndc.y * t, 1);
    Vector3 d = (rot * dir).normalized();
    return {pos + d * (nearClipPlane / d.magnitude()), d};
}

Vector3 Camera::UnprojectFromScreen(Vector3 screen) const {
    Rect r = pixelRect();
    Vector2 ndc = ToNdc(r, screen);
    Quaternion rot = transform()->rotation();
    Vector3 pos = transform()->position();
    if (orthographic) return pos + rot * Vector3(ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, screen.z);
    float t = std::tan(fieldOfView * 0.5f * MathUtil::DegToRad);
    return pos + rot * Vector3(ndc.x * t * aspect() * screen.z, ndc.y * t * screen.z, screen.z);
}

Vector3 Camera::ProjectToScreen(Vector3 world) const {
    Rect r = pixelRect();
    Vector3 local = Quaternion::Inverse(transform()->rotation()) * (world - transform()->position());
    Vector2 ndc;
    if (orthographic) {
        ndc = {local.x / (orthographicSize * aspect()), local.y / orthographicSize};
    } else {
        float t = std::tan(fieldOfView * 0.5f * MathUtil::DegToRad);
        // Avoids a division by zero for points in the camera's own plane; the returned depth is
        // still local.z, so 0. A negative depth means the point lies behind the camera, which
        // callers must check themselves.
        float z = local.z != 0 ? local.z : 1e-6f;
        ndc = {local.x / (z * t * aspect()), local.y / (z * t)};
    }
    return {r.x + (ndc.x + 1) * 0.5f * r.width, r.y + (ndc.y + 1) * 0.5f * r.height, local.z};
}

}  // namespace engine
