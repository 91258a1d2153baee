// A sprite: a named rectangle of a texture (pixels, origin bottom-left) with a
// pivot. Sprites are engine objects that refer to their texture weakly.
#pragma once

#include <string>

#include "engine/Object.h"
#include "engine/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace engine {

class Sprite final : public Object {
public:
    // The sprite is adopted by the current engine. A rect outside the
    // texture is clamped to it.
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, std::string name = {});
    Sprite(Texture2D* texture, Rect rect, Vector2 pivot, std::string name);

    Texture2D* texture() const { return texture_.Get(); }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    // Texture coordinates of the rect: (uMin, vMin, uMax, vMax).
    Vector4 uv() const;

private:
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
};

}  // namespace engine
