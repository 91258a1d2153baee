// Decoded picture pixels as the engine's textures take them: RGBA, 8 bits per
// channel, rows bottom-up (the first row in `pixels` is the picture's bottom).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct TextureData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    // RGBA of the pixel at (x, y), y counted from the bottom row.
    const std::uint8_t* Pixel(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Largest width or height accepted from a downloaded picture; the size is
// read from the PNG or JPEG header before anything is decoded.
inline constexpr int kMaxTextureDimension = 8192;

// Decodes PNG or JPEG bytes through SDL2_image. Nullopt with `error` set when
// the bytes are no PNG or JPEG, are damaged, or exceed kMaxTextureDimension.
std::optional<TextureData> DecodeTexture(std::span<const std::uint8_t> bytes, std::string& error);

// Encodes pixels (rows bottom-up) as PNG or JPEG; empty on failure. Used for
// screenshots, content tools and test fixtures.
std::vector<std::uint8_t> EncodePng(const TextureData& texture);
std::vector<std::uint8_t> EncodeJpeg(const TextureData& texture, int quality = 90);

}  // namespace engine
