// A hit filter beside a raw image: touches on pure black or pure green
// pixels of its texture pass through to what lies behind. The texture must
// be readable; the first time it is not, a warning is logged, the filter
// removes itself and the element takes touches everywhere from then on.
#pragma once

#include "engine/Component.h"
#include "engine/ui/HitFilter.h"

namespace engine {
class RawImage;
class RectTransform;
}  // namespace engine

namespace orv {

class UIRawImageRaycastMask : public engine::Component, public engine::HitFilter {
public:
    engine::RawImage* rawImage();
    engine::RectTransform* rectTransform() const;

    bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* camera);
    bool AcceptsHit(engine::Vector2 screenPoint, const engine::Camera* camera) override {
        return IsRaycastLocationValid(screenPoint, camera);
    }

private:
    engine::Ref<engine::RawImage> rawImage_;
    bool removed_ = false;  // until the removal takes effect at the end of the frame
};

}  // namespace orv
