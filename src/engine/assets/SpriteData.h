// A sprite as loaded from a bundle or the built-in resources: the texture it
// cuts from, the rectangle in pixels (origin bottom-left), the pivot as a
// fraction of the rectangle. Stands in for the UI's Sprite class until that
// lands; the loaders then make that class from the same values.
#pragma once

#include "engine/Object.h"
#include "engine/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class SpriteData final : public Object {
public:
    // Made in the current engine, which owns it until it is destroyed.
    static SpriteData* Create(std::string name, Texture2D* texture, Rect rect, Vector2 pivot);

    Texture2D* texture() const { return texture_.Get(); }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }

    SpriteData() = default;

private:
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
};

}  // namespace engine
