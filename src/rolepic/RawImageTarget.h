// The raw-image widget of the engine's UI as a target of Jmp::Draw: the
// frame's atlas rectangle becomes the widget's uvRect, its pixel size the
// rectangle's size (kept across anchors), and the widget is switched on or off.
#pragma once

#include "engine/ui/RawImage.h"
#include "rolepic/PixelTargets.h"

namespace orv {

// Holds the widget weakly: once it is destroyed, every call throws
// std::logic_error ("raw image was destroyed").
class RawImageTarget final : public IRawImageTarget {
public:
    explicit RawImageTarget(engine::RawImage& rawImage) : rawImage_(&rawImage) {}

    // The shown texture's size in pixels; (0, 0) without a texture.
    engine::Vector2 textureSize() const override;
    void SetUvRect(const engine::Rect& uv) override;
    void SetSize(engine::Vector2 size) override;
    void SetAnchoredPosition(engine::Vector2 position) override;
    void SetEnabled(bool enabled) override;

private:
    engine::RawImage& Get() const;
    engine::Ref<engine::RawImage> rawImage_;
};

}  // namespace orv
