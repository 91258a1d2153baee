/*
 * Maps a screen point through the element's rect and the image's UV rect to one texture pixel,
 * whose colour decides whether the element takes the touch (true) or lets it through (false).
 */
#include "ui/UIRawImageRaycastMask.h"

#include <cmath>
#include <stdexcept>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/RectMath.h"
#include "engine/RectTransform.h"
#include "engine/Texture2D.h"
#include "engine/ui/RawImage.h"

namespace orv {

engine::RawImage* UIRawImageRaycastMask::rawImage() {
    // Looked up on first use and again whenever the reference is empty.
    if (!rawImage_) rawImage_ = engine::Ref<engine::RawImage>(GetComponent<engine::RawImage>());
    return rawImage_.Get();
}

engine::RectTransform* UIRawImageRaycastMask::rectTransform() const {
    return gameObject() ? gameObject()->rectTransform() : nullptr;
}

bool UIRawImageRaycastMask::IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* camera) {
    if (removed_) return true;
    engine::RawImage* image = rawImage();
    engine::RectTransform* rt = rectTransform();
    engine::Texture2D* texture = image ? image->texture() : nullptr;
    if (!texture || !rt) return false;
    engine::Vector2 local;
    if (!engine::RectMath::ScreenToLocalPoint(*rt, screenPoint, camera, local)) return false;
    const engine::Rect area = rt->rect();
    // Both sizes are divisors below; the negated form also rejects NaN.
    if (!(area.width > 0) || !(area.height > 0)) return false;
    const engine::Vector2 pivot = rt->pivot();
    const engine::Rect uv = image->uvRect();
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // Pixel column under the point: width 200, pivot 0.5 and local.x 50 give 150 / 200 = 0.75,
    // which is column 48 of a 64-pixel texture with a full UV rect.
    const float column = uv.x * tw + (local.x + pivot.x * area.width) / area.width * (uv.width * tw);
    const float row = uv.y * th + (local.y + pivot.y * area.height) / area.height * (uv.height * th);
    // Converting NaN or infinity to int is undefined.
    if (!std::isfinite(column) || !std::isfinite(row)) return false;
    try {
        // GetPixel32 clamps to the texture, so a point on the far edge reads the last pixel.
        const engine::Color32 c = texture->GetPixel32(static_cast<int>(std::floor(column)), static_cast<int>(std::floor(row)));
        // The match is exact and ignores alpha: (0, 1, 0) still takes the touch.
        const bool passThrough = c.r == 0 && c.b == 0 && (c.g == 0 || c.g == 255);
        return !passThrough;
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(
            std::string("Mask texture not readable, set your sprite to Texture Type 'Advanced' and check "
                        "'Read/Write Enabled'\n") +
            e.what());
        // The touch that failed passes through; later ones meet this flag at the top and are
        // accepted.
        removed_ = true;
        engine::Object::Destroy(this);
        return false;
    }
}

}  // namespace orv
