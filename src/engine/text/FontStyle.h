// Font styles and the glyph record handed out by Font::GetCharacterInfo.
#pragma once

#include <cstdint>

#include "engine/math/Vector2.h"

namespace engine {

// Bit 0 = bold, bit 1 = italic, so styles combine with | on the underlying value.
enum class FontStyle : std::uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

inline constexpr FontStyle CombineStyles(FontStyle a, FontStyle b) {
    return static_cast<FontStyle>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
inline constexpr bool IsBold(FontStyle s) { return (static_cast<std::uint8_t>(s) & 1) != 0; }
inline constexpr bool IsItalic(FontStyle s) { return (static_cast<std::uint8_t>(s) & 2) != 0; }

// One glyph at one pixel size and style. Metrics are whole pixels relative to
// the pen position on the baseline, y up. UVs address the font's atlas texture
// (origin bottom-left) and are valid until the atlas version changes.
struct CharacterInfo {
    char32_t index = 0;   // the code point
    int size = 0;         // pixel size it was rasterised at
    FontStyle style = FontStyle::Normal;
    int advance = 0;      // pen advance to the next character
    int minX = 0, maxX = 0, minY = 0, maxY = 0;  // bitmap box; empty for blank glyphs
    Vector2 uvBottomLeft, uvBottomRight, uvTopRight, uvTopLeft;

    int glyphWidth() const { return maxX - minX; }
    int glyphHeight() const { return maxY - minY; }
    int bearing() const { return minX; }
};

}  // namespace engine
