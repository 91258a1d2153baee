// A component on a UI element (or one of its parents) that decides whether
// a screen point hitting the element counts. camera is the canvas's event
// camera (null for an overlay canvas).
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

class Camera;

class HitFilter {
public:
    virtual ~HitFilter() = default;
    virtual bool AcceptsHit(Vector2 screenPoint, const Camera* camera) = 0;
};

}  // namespace engine
