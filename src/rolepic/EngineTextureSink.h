// Role pictures on engine textures: a pixel sink over engine::Texture2D (so
// Jmp::Draw writes into real textures) and the read-back that the
// texture-strip constructor of Jmp takes its pixels from.
#pragma once

#include <span>

#include "engine/Texture2D.h"
#include "rolepic/PixelTargets.h"

namespace orv {

// The texture's format as the role picture code numbers it; both sides use
// the engine's numbering, so this is a checked cast. Throws
// std::invalid_argument for a format the role picture code never writes.
PixelFormat ToPixelFormat(engine::TextureFormat format);
engine::TextureFormat ToTextureFormat(PixelFormat format);

// Holds the texture weakly: once it is destroyed, every call throws
// std::logic_error ("texture was destroyed").
class EngineTextureSink final : public ITextureSink {
public:
    explicit EngineTextureSink(engine::Texture2D& texture) : texture_(&texture) {}

    int width() const override { return Get().width(); }
    int height() const override { return Get().height(); }
    PixelFormat format() const override { return ToPixelFormat(Get().format()); }

    // Uploads level 0 from the first bytes (rows bottom-up, as the texture
    // keeps them). Fewer bytes than level 0 needs are refused with
    // std::invalid_argument and the texture keeps its pixels.
    void LoadRawTextureData(std::span<const uint8_t> bytes) override;
    void Apply() override { Get().Apply(); }

    engine::Texture2D* texture() const { return texture_.Get(); }

private:
    engine::Texture2D& Get() const;
    engine::Ref<engine::Texture2D> texture_;
};

// Every pixel of level 0 as RGBA bytes, rows bottom-up. Throws
// std::logic_error for compressed or no-longer-readable textures.
RgbaImage ReadRgbaImage(const engine::Texture2D& texture);

}  // namespace orv
