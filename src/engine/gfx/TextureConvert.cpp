/*
 * Turns textures and font atlases into the packed RGBA bytes that SDL uploads, reversing the row
 * order on the way. Both overloads size the output themselves and overwrite it, so a caller can
 * reuse one buffer.
 */
#include "engine/gfx/TextureConvert.h"

#include "engine/Texture2D.h"
#include "engine/text/FontAtlas.h"

namespace engine {

bool ConvertToRGBA32TopDown(const Texture2D& texture, std::vector<std::uint8_t>& out) {
    out.clear();
    const int w = texture.width(), h = texture.height();
    // The size test makes sure the pixel data covers the whole w by h level before GetPixel32
    // walks it.
    if (Texture2D::IsCompressed(texture.format()) || !texture.isReadable() ||
        texture.GetRawTextureData().size() < Texture2D::LevelSize(texture.format(), w, h))
        return false;
    out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::uint8_t* dst = out.data();
    const std::optional<Color32>& key = texture.transparentColorKey();
    // Starting at the last stored row puts the top of the image first: with h = 3 the rows go out
    // as 2, 1, 0. A pixel matching the key's RGB gets alpha 0 whatever its own alpha.
    for (int row = h - 1; row >= 0; --row)
        for (int x = 0; x < w; ++x) {
            const Color32 c = texture.GetPixel32(x, row);
            *dst++ = c.r;
            *dst++ = c.g;
            *dst++ = c.b;
            *dst++ = key && c.r == key->r && c.g == key->g && c.b == key->b ? 0 : c.a;
        }
    return true;
}

void ConvertToRGBA32TopDown(const FontAtlas& atlas, std::vector<std::uint8_t>& out) {
    const int w = atlas.width(), h = atlas.height();
    const std::uint8_t* src = atlas.pixels().data();
    out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::uint8_t* dst = out.data();
    for (int row = h - 1; row >= 0; --row) {
        // The atlas holds one byte per pixel, so row r starts at r * w.
        const std::uint8_t* line = src + static_cast<std::size_t>(row) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            *dst++ = 255;
            *dst++ = 255;
            *dst++ = 255;
            *dst++ = line[x];
        }
    }
}

}  // namespace engine
