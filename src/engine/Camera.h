// A camera component: turns screen points (pixels, origin bottom-left) into
// world rays and back. Orthographic by default, as the game's 2D views are.
#pragma once

#include "engine/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 5;  // half the view height in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    // The screen rectangle the camera draws into; the whole screen by default.
    Rect pixelRect() const;
    void SetPixelRect(Rect rect) { pixelRect_ = rect; hasPixelRect_ = true; }
    float aspect() const;

    Ray RayThroughScreen(Vector3 screenPoint) const;
    // z of the result is the distance in front of the camera.
    Vector3 ProjectToScreen(Vector3 world) const;
    // z of the input is the distance in front of the camera.
    Vector3 UnprojectFromScreen(Vector3 screen) const;

private:
    Rect pixelRect_;
    bool hasPixelRect_ = false;
};

}  // namespace engine
