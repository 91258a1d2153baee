// Conversions between screen points and UI rectangles. A null camera means a
// screen-space overlay: world coordinates are screen pixels.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class RectTransform;

class RectMath {
public:
    // The point of the rectangle's plane under the screen point, in the
    // rectangle's local space (relative to its pivot). False when the ray
    // runs parallel to the plane.
    static bool ScreenToLocalPoint(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    static bool ScreenToPlanePoint(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    // Whether the screen point falls inside the rectangle.
    static bool ContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
    static Vector2 ProjectToScreen(const Camera* camera, Vector3 world);
};

}  // namespace engine
