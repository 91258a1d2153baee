// One frame of a role picture: a full frame size and the stored rectangle of
// palette indices inside it (rows top-down, dataWidth bytes per row).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

struct Bmp {
    int32_t width = 0;
    int32_t height = 0;
    int32_t dataOffsetX = 0;  // left edge of the stored rectangle, from the frame's left
    int32_t dataOffsetY = 0;  // top edge of the stored rectangle, from the frame's top
    int32_t dataWidth = 0;    // also the number of bytes per row of data
    int32_t dataHeight = 0;
    std::vector<uint8_t> data;
};

using BmpPtr = std::shared_ptr<Bmp>;

}  // namespace orv
