// The bytes of a sprite asset: which texture asset of the same bundle it cuts
// from, the rectangle in pixels (origin bottom-left, as textures are stored)
// and the pivot as a fraction of the rectangle.
//
//   u16 texture name byte count, texture name (UTF-8),
//   f32 x, f32 y, f32 width, f32 height, f32 pivot x, f32 pivot y
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

struct SpriteRecord {
    std::string texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};

    std::vector<std::uint8_t> Encode() const;
    // Nullopt when the bytes are not a complete sprite record.
    static std::optional<SpriteRecord> Decode(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
