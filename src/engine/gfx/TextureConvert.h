// Pixel conversion for upload: engine textures and font atlases (rows
// bottom-up, any readable format) to RGBA bytes with rows top-down, as SDL
// textures take them.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class FontAtlas;
class Texture2D;

// False (and out empty) for compressed or no-longer-readable textures.
bool ConvertToRGBA32TopDown(const Texture2D& texture, std::vector<std::uint8_t>& out);
// Alpha8 coverage becomes white with that alpha.
void ConvertToRGBA32TopDown(const FontAtlas& atlas, std::vector<std::uint8_t>& out);

}  // namespace engine
