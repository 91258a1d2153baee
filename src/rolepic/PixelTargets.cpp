/*
 * Names the pixel formats and stores raw uploads for the in-memory texture, sized by its format.
 */
#include "rolepic/PixelTargets.h"

#include <stdexcept>

namespace orv {

const char* PixelFormatName(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGB24: return "RGB24";
        case PixelFormat::RGBA32: return "RGBA32";
        case PixelFormat::RGB565: return "RGB565";
        case PixelFormat::RGBA4444: return "RGBA4444";
    }
    // Reached only by a value cast from outside the enumerators.
    return "Unknown";
}

size_t MemoryTexture::BytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGB24: return 3;
        case PixelFormat::RGBA32: return 4;
        case PixelFormat::RGB565:
        case PixelFormat::RGBA4444: return 2;
    }
    return 4;
}

void MemoryTexture::LoadRawTextureData(std::span<const uint8_t> bytes) {
    size_t need = static_cast<size_t>(width_) * static_cast<size_t>(height_) * BytesPerPixel(format_);
    // Checked before assigning, so a refused upload keeps the previous pixels.
    if (bytes.size() < need) throw std::invalid_argument("LoadRawTextureData: not enough data provided");
    // Surplus bytes are dropped: a 4 x 2 RGB24 texture needs 24, so 30 bytes given keep the first
    // 24.
    pixels_.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(need));
}

}  // namespace orv
