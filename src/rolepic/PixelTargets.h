// What the role picture code draws into and reads from. The engine's texture
// and raw-image widget implement these; MemoryTexture is the headless one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace orv {

// Texture pixel formats, numbered as the engine numbers them.
enum class PixelFormat : int32_t {
    RGB24 = 3,
    RGBA32 = 4,
    RGB565 = 7,
    RGBA4444 = 13,
};

const char* PixelFormatName(PixelFormat format);

// A texture that accepts a raw pixel buffer (rows bottom-up, the format's
// layout) and shows it after Apply.
class ITextureSink {
public:
    virtual ~ITextureSink() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual PixelFormat format() const = 0;
    virtual void LoadRawTextureData(std::span<const uint8_t> bytes) = 0;
    virtual void Apply() = 0;
};

// A raw-image widget that shows a sub-rectangle of its texture.
class IRawImageTarget {
public:
    virtual ~IRawImageTarget() = default;
    virtual engine::Vector2 textureSize() const = 0;  // pixels of the texture shown
    virtual void SetUvRect(const engine::Rect& uv) = 0;
    virtual void SetSize(engine::Vector2 size) = 0;
    virtual void SetAnchoredPosition(engine::Vector2 position) = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// Pixels read back from a texture: RGBA bytes, rows bottom-up.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4

    const uint8_t* At(int x, int yFromBottom) const {
        return rgba.data() + (static_cast<size_t>(yFromBottom) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
};

// Headless texture: keeps the uploaded bytes. Upload of fewer bytes than the
// size and format need is refused, as the engine's texture refuses it.
class MemoryTexture final : public ITextureSink {
public:
    MemoryTexture(int width, int height, PixelFormat format) : width_(width), height_(height), format_(format) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    PixelFormat format() const override { return format_; }
    void LoadRawTextureData(std::span<const uint8_t> bytes) override;
    void Apply() override { ++applyCount_; }

    const std::vector<uint8_t>& pixels() const { return pixels_; }
    int applyCount() const { return applyCount_; }
    static size_t BytesPerPixel(PixelFormat format);

private:
    int width_, height_;
    PixelFormat format_;
    std::vector<uint8_t> pixels_;
    int applyCount_ = 0;
};

}  // namespace orv
