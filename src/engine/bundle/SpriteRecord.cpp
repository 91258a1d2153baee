/*
 * Converts a sprite record to bytes and back. Encode and Decode must agree on field order and
 * widths, since the bytes carry no tags or version.
 */
#include "engine/bundle/SpriteRecord.h"

#include <bit>
#include <cstring>

#include "engine/bundle/LittleEndian.h"

namespace engine {

namespace le = little_endian;

namespace {
constexpr std::size_t kFloatCount = 6;

void AppendFloat(std::vector<std::uint8_t>& out, float value) {
    le::Append(out, std::bit_cast<std::uint32_t>(value));
}
}  // namespace

std::vector<std::uint8_t> SpriteRecord::Encode() const {
    std::vector<std::uint8_t> out;
    // The cap keeps the stored count equal to the bytes written: a name of 70000 bytes is cut to
    // 65535 instead of wrapping in 16 bits.
    const auto nameSize = static_cast<std::uint16_t>(std::min<std::size_t>(texture.size(), 0xFFFF));
    le::Append(out, nameSize);
    out.insert(out.end(), texture.begin(), texture.begin() + nameSize);
    for (float v : {rect.x, rect.y, rect.width, rect.height, pivot.x, pivot.y}) AppendFloat(out, v);
    return out;
}

std::optional<SpriteRecord> SpriteRecord::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) return std::nullopt;
    const auto nameSize = le::Read<std::uint16_t>(bytes.data());
    // The size must match exactly, so trailing bytes are refused as well as missing ones. A 4-byte
    // name needs 2 + 4 + 24 = 30 bytes.
    if (bytes.size() != 2u + nameSize + 4u * kFloatCount) return std::nullopt;
    SpriteRecord record;
    record.texture.assign(reinterpret_cast<const char*>(bytes.data() + 2), nameSize);
    float values[kFloatCount];
    for (std::size_t i = 0; i < kFloatCount; ++i) {
        // Reading byte by byte matters here, because the name's length can leave the floats
        // unaligned.
        values[i] = std::bit_cast<float>(le::Read<std::uint32_t>(bytes.data() + 2 + nameSize + 4 * i));
    }
    record.rect = Rect(values[0], values[1], values[2], values[3]);
    record.pivot = Vector2(values[4], values[5]);
    return record;
}

}  // namespace engine
