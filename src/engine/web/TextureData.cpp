#include "engine/web/TextureData.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace engine {

namespace {

void InitImageDecoders() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

std::optional<TextureData> DecodeTexture(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "Failed to decode texture: no picture data";
        return std::nullopt;
    }
    InitImageDecoders();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = std::string("Failed to decode texture: ") + SDL_GetError();
        return std::nullopt;
    }
    Surface decoded(IMG_Load_RW(rw, 1));
    if (!decoded) {
        error = std::string("Failed to decode texture: ") + IMG_GetError();
        return std::nullopt;
    }
    // ABGR8888 is R, G, B, A in memory order on little-endian machines;
    // RGBA32 names that byte order on every machine.
    Surface rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        error = std::string("Failed to decode texture: ") + SDL_GetError();
        return std::nullopt;
    }
    TextureData texture;
    texture.width = rgba->w;
    texture.height = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    texture.pixels.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int row = 0; row < rgba->h; ++row) {
        // Surfaces run top-down; textures bottom-up.
        std::memcpy(&texture.pixels[rowBytes * static_cast<std::size_t>(rgba->h - 1 - row)],
                    source + static_cast<std::size_t>(row) * static_cast<std::size_t>(rgba->pitch), rowBytes);
    }
    return texture;
}

}  // namespace engine
