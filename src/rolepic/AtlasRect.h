// One frame's place in an atlas: its texture rectangle (normalised, origin
// bottom-left), its stored height, and the distance from the full frame's
// centre to the centre of its stored rectangle (y downward).
#pragma once

#include <cstdint>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "rolepic/Bmp.h"

namespace orv {

struct AtlasRect {
    int32_t height = 0;
    engine::Vector2 offset;
    engine::Rect uvRect;

    AtlasRect() = default;
    AtlasRect(const Bmp& bmp, const engine::Rect& rect)
        : height(bmp.dataHeight),
          offset(static_cast<float>(bmp.dataOffsetX) + static_cast<float>(bmp.dataWidth - bmp.width) * 0.5f,
                 static_cast<float>(bmp.dataOffsetY) + static_cast<float>(bmp.dataHeight - bmp.height) * 0.5f),
          uvRect(rect) {}
};

}  // namespace orv
