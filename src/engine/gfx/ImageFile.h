// Image files through SDL2_image: decoding a PNG (or any format SDL2_image
// reads) into RGBA bytes, rows top-down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// False (and logged) when the file cannot be read or decoded.
bool ReadImageRGBA(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);

}  // namespace engine
