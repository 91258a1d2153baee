// Turns a UTF-8 text, with or without markup, into the run of elements the
// layout places: characters with their size, style and colour, and inline
// picture quads.
//
// Tags: <b> </b> <i> </i> <color=#rrggbb> <color=#rrggbbaa> <color=name>
// </color> <size=n> </size> and <quad name=value ... />. A tag that is unknown
// or malformed is plain text. Closing tags with nothing open are consumed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/text/FontStyle.h"

namespace engine {

struct TextElement {
    enum class Kind : std::uint8_t { Char, Quad };
    Kind kind = Kind::Char;
    FontStyle style = FontStyle::Normal;
    Color32 color;
    char32_t ch = 0;
    int size = 0;          // pixel size of a character; the quad's side for a quad
    int charIndex = 0;     // code point index in the source text
    Rect quadUv{0, 0, 1, 1};  // the quad's x/y/width/height attributes
};

// A stretch of characters of one look, or one picture: what the layout reads
// instead of one element per character.
struct TextRun {
    TextElement::Kind kind = TextElement::Kind::Char;
    FontStyle style = FontStyle::Normal;
    Color32 color;
    int size = 0;                      // as TextElement::size
    int charIndex = 0;                 // code point index of the first character (of a picture's tag)
    int count = 0;                     // characters in the run; 1 for a picture
    int first = 0;                     // the run's first element: characters and pictures of the runs before
    std::uint32_t begin = 0, end = 0;  // the characters' bytes in the text
    Rect quadUv{0, 0, 1, 1};           // a picture's x/y/width/height attributes
};

struct TextRunBase {
    int size = 14;
    FontStyle style = FontStyle::Normal;
    Color32 color;
};

class RichTextParser {
public:
    static constexpr std::size_t kMaxTagLength = 512;  // a '<' with no '>' this close is text

    // Appends the elements of text to out (cleared first); returns the number
    // of code points of text, tags included.
    static int Parse(std::string_view text, bool richText, const TextRunBase& base, std::vector<TextElement>& out);

    // The same text as runs (out cleared first): characters of one look
    // between two tags form one run, decoded by the reader of the run with
    // utf8::Next over the whole text from begin to end.
    static int ParseRuns(std::string_view text, bool richText, const TextRunBase& base, std::vector<TextRun>& out);

    // "#rrggbb", "#rrggbbaa" or a colour name (case-insensitive).
    static std::optional<Color32> ParseColor(std::string_view value);
};

// Inline: layout asks these for every character, several times.
// Characters that take room but get no quad: spaces, controls, line breaks.
constexpr bool IsBlankCharacter(char32_t ch) {
    if (ch < 0x7F) return ch <= 0x20;
    return ch == 0x7F || ch == 0xA0 || (ch >= 0x2000 && ch <= 0x200B) || ch == 0x202F || ch == 0x3000 ||
           ch == 0xFEFF;
}
// Characters after which a line may wrap.
constexpr bool IsBreakingSpace(char32_t ch) {
    if (ch < 0x80) return ch == ' ' || ch == '\t';
    return (ch >= 0x2000 && ch <= 0x200B && ch != 0x2007) || ch == 0x3000;
}
// Ideographs and kana, which may wrap between any two of them.
constexpr bool IsWideBreakable(char32_t ch) {
    if (ch < 0x2E80) return false;
    return ch <= 0x9FFF || (ch >= 0xAC00 && ch <= 0xD7AF) || (ch >= 0xF900 && ch <= 0xFAFF) ||
           (ch >= 0xFF00 && ch <= 0xFFEF) || (ch >= 0x20000 && ch <= 0x3FFFF);
}

}  // namespace engine
