/*
 * Creates sprites, fits their rectangle to the texture once at construction, and derives texture
 * coordinates from it on request.
 */
#include "engine/gfx/Sprite.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, std::string name) {
    auto sprite = std::make_unique<Sprite>(texture, rect, pivot, std::move(name));
    Engine* e = Engine::Current();
    // Without a current engine nothing adopts the sprite, and the caller owns the returned
    // pointer.
    return e ? e->Adopt(std::move(sprite)) : sprite.release();
}

Sprite::Sprite(Texture2D* texture, Rect rect, Vector2 pivot, std::string name) : texture_(texture), pivot_(pivot) {
    SetName(std::move(name));
    if (texture) {
        const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        const float x0 = std::clamp(rect.xMin(), 0.0f, w), y0 = std::clamp(rect.yMin(), 0.0f, h);
        // Using x0 and y0 as lower bounds prevents a negative size. On a 64-pixel-wide texture,
        // 50..80 becomes 50..64, and 70..80 collapses to 64..64.
        const float x1 = std::clamp(rect.xMax(), x0, w), y1 = std::clamp(rect.yMax(), y0, h);
        rect = Rect::MinMaxRect(x0, y0, x1, y1);
    }
    rect_ = rect;
}

Vector4 Sprite::uv() const {
    const Texture2D* t = texture_.Get();
    // The weak reference may be empty; the full range then stands in and avoids dividing by a
    // missing size.
    if (!t) return {0, 0, 1, 1};
    const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    return {rect_.xMin() / w, rect_.yMin() / h, rect_.xMax() / w, rect_.yMax() / h};
}

}  // namespace engine
