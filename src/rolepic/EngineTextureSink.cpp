/*
 * Connects the role picture code to engine textures: it translates pixel formats both ways, loads
 * raw bytes into a target texture and reads a texture back as RGBA bytes. Unsupported formats,
 * short buffers and destroyed textures are reported by exceptions.
 */
#include "rolepic/EngineTextureSink.h"

#include <stdexcept>
#include <string>

namespace orv {

PixelFormat ToPixelFormat(engine::TextureFormat format) {
    switch (format) {
        case engine::TextureFormat::RGB24: return PixelFormat::RGB24;
        case engine::TextureFormat::RGBA32: return PixelFormat::RGBA32;
        case engine::TextureFormat::RGB565: return PixelFormat::RGB565;
        case engine::TextureFormat::RGBA4444: return PixelFormat::RGBA4444;
        default: break;
    }
    throw std::invalid_argument("role pictures do not draw into " + engine::Texture2D::FormatName(format) +
                                " textures");
}

// Converts by number, so the PixelFormat values must stay equal to the engine's; the check stops
// unknown numbers before the cast.
engine::TextureFormat ToTextureFormat(PixelFormat format) {
    const int value = static_cast<int>(format);
    if (!engine::Texture2D::IsKnownFormat(value))
        throw std::invalid_argument("unknown pixel format " + std::to_string(value));
    return static_cast<engine::TextureFormat>(value);
}

// Looks the texture up anew on each call, since it may be destroyed while the sink still exists.
engine::Texture2D& EngineTextureSink::Get() const {
    engine::Texture2D* texture = texture_.Get();
    if (texture == nullptr) throw std::logic_error("texture was destroyed");
    return *texture;
}

void EngineTextureSink::LoadRawTextureData(std::span<const uint8_t> bytes) {
    engine::Texture2D& texture = Get();
    const size_t level = engine::Texture2D::LevelSize(texture.format(), texture.width(), texture.height());
    // Must precede first(level), which is undefined for a span shorter than level.
    if (bytes.size() < level) throw std::invalid_argument("LoadRawTextureData: not enough data provided");
    // The engine takes exactly one level (or the whole chain); a larger work
    // buffer (a picture drawn into a texture of one frame's size) gives its first level.
    if (!texture.LoadRawTextureData(bytes.first(level)))
        throw std::invalid_argument("LoadRawTextureData: the texture refused the data");
}

RgbaImage ReadRgbaImage(const engine::Texture2D& texture) {
    const std::vector<engine::Color32> pixels = texture.GetPixels32();
    RgbaImage image;
    image.width = texture.width();
    image.height = texture.height();
    // Four bytes per pixel in GetPixels32 order: pixel 2 fills bytes 8 to 11.
    image.rgba.resize(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        image.rgba[i * 4 + 0] = pixels[i].r;
        image.rgba[i * 4 + 1] = pixels[i].g;
        image.rgba[i * 4 + 2] = pixels[i].b;
        image.rgba[i * 4 + 3] = pixels[i].a;
    }
    return image;
}

}  // namespace orv
