/*
 * Casts a ray from a screen point onto a rectangle's plane, moves the hit into the rectangle's
 * local space and tests it against the bounds. Each step builds on the one before and passes its
 * failure on as false.
 */
#include "engine/RectMath.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/RectTransform.h"

namespace engine {

bool RectMath::ScreenToPlanePoint(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
    Ray ray = camera ? camera->RayThroughScreen(Vector3(screenPoint.x, screenPoint.y, 0))
                     : Ray{Vector3(screenPoint.x, screenPoint.y, -100), Vector3::forward()};
    Vector3 normal = rect.rotation() * Vector3(0, 0, -1);
    float denom = Vector3::Dot(normal, ray.direction);
    // Near zero the ray runs along the plane, and the division below would give a huge or infinite
    // distance.
    if (std::fabs(denom) < 1e-6f) return false;
    // Solves for the ray length that reaches the plane. For an unrotated overlay rectangle at z 0,
    // the start at z -100 gives -100 / -1 = 100.
    float distance = Vector3::Dot(normal, rect.position() - ray.origin) / denom;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectMath::ScreenToLocalPoint(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenToPlanePoint(rect, screenPoint, camera, world)) return false;
    Vector3 local = rect.InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

bool RectMath::ContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    // A rectangle flattened by a zero scale covers no screen area (the inverse
    // transform would map every point onto its middle line).
    const Vector3 scale = rect.lossyScale();
    if (scale.x == 0 || scale.y == 0) return false;
    Vector2 local;
    if (!ScreenToLocalPoint(rect, screenPoint, camera, local)) return false;
    Rect r = rect.rect();
    // Edges count as inside, so a point on a border shared by two rectangles is in both.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectMath::ProjectToScreen(const Camera* camera, Vector3 world) {
    if (!camera) return {world.x, world.y};
    Vector3 s = camera->ProjectToScreen(world);
    return {s.x, s.y};
}

}  // namespace engine
