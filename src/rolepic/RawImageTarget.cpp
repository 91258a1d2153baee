/*
 * Forwards the drawing code's calls to an engine raw image, fetching the widget anew through Get()
 * on each call, so that one destroyed in between raises an error instead of being used.
 */
#include "rolepic/RawImageTarget.h"

#include <stdexcept>

#include "engine/RectTransform.h"

namespace orv {

engine::RawImage& RawImageTarget::Get() const {
    engine::RawImage* image = rawImage_.Get();
    if (image == nullptr) throw std::logic_error("raw image was destroyed");
    return *image;
}

engine::Vector2 RawImageTarget::textureSize() const {
    const engine::Texture2D* texture = Get().texture();
    // A widget without a texture reports size 0 x 0, so callers must not divide by it unchecked.
    if (texture == nullptr) return {0, 0};
    return {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

void RawImageTarget::SetUvRect(const engine::Rect& uv) { Get().SetUVRect(uv); }

void RawImageTarget::SetSize(engine::Vector2 size) {
    engine::RectTransform* rect = Get().rectTransform();
    // Without a rect transform the size is skipped silently, while a destroyed widget still throws
    // in Get().
    if (rect == nullptr) return;
    rect->SetSizeAlongAxis(engine::RectTransform::Axis::Horizontal, size.x);
    rect->SetSizeAlongAxis(engine::RectTransform::Axis::Vertical, size.y);
}

void RawImageTarget::SetAnchoredPosition(engine::Vector2 position) {
    engine::RectTransform* rect = Get().rectTransform();
    if (rect != nullptr) rect->SetAnchoredPosition(position);
}

void RawImageTarget::SetEnabled(bool enabled) { Get().SetEnabled(enabled); }

}  // namespace orv
