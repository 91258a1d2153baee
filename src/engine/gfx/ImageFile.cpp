/*
 * Decodes an image file with SDL2_image and copies it into a tightly packed RGBA buffer. The
 * outputs are written only after both loading and conversion succeed.
 */
#include "engine/gfx/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/Debug.h"

namespace engine {

bool ReadImageRGBA(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        Debug::LogError("Image \"" + path + "\" cannot be read: " + IMG_GetError());
        return false;
    }
    // RGBA32 names the byte order in memory, so the bytes are R, G, B, A on any endianness.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the check so that both outcomes release it.
    SDL_FreeSurface(loaded);
    if (!converted) {
        Debug::LogError("Image \"" + path + "\" cannot be converted: " + SDL_GetError());
        return false;
    }
    width = converted->w;
    height = converted->h;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    rgba.resize(rowBytes * static_cast<std::size_t>(height));
    // Rows are copied singly because a surface's pitch may exceed width * 4.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + rowBytes * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(converted->pixels) + static_cast<std::ptrdiff_t>(y) * converted->pitch,
                    rowBytes);
    SDL_FreeSurface(converted);
    return true;
}

}  // namespace engine
