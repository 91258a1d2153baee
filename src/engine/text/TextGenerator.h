// Lays a text out into quads for a UI mesh.
//
// One quad (4 vertices: top-left, top-right, bottom-right, bottom-left) per
// visible character and per <quad/> tag, in text order; none for spaces,
// line breaks, other blank characters and markup. Positions are in the
// rectangle's local space (origin at its pivot, y up).
#pragma once

#include <string_view>
#include <vector>

#include "engine/gfx/UIVertex.h"
#include "engine/math/Rect.h"
#include "engine/text/Font.h"
#include "engine/text/RichTextParser.h"
#include "engine/text/TextGenerationSettings.h"

namespace engine {

struct UILineInfo {
    int startCharIdx = 0;  // index into characters()
    int height = 0;
    float topY = 0;
    float leading = 0;     // line gap below the glyphs
};

struct UICharInfo {
    Vector2 cursorPos;     // pen position at the top of the line
    float charWidth = 0;   // advance; 0 for markup and line breaks
};

class TextGenerator {
public:
    // Lays text out; false (and empty output) without a usable font. The
    // previous output is replaced.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);

    const std::vector<UIVertex>& verts() const { return verts_; }
    // One entry per line kept (truncated lines are dropped).
    const std::vector<UILineInfo>& lines() const { return lines_; }
    // One entry per code point of the text (markup included), up to the end
    // of the last line kept.
    const std::vector<UICharInfo>& characters() const { return characters_; }
    int vertexCount() const { return static_cast<int>(verts_.size()); }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    int characterCount() const { return static_cast<int>(characters_.size()); }

    // Width of the widest line without wrapping, and height of all lines with
    // wrapping but no truncation, at the size used.
    float preferredWidth() const { return preferredWidth_; }
    float preferredHeight() const { return preferredHeight_; }
    int fontSizeUsedForBestFit() const { return fontSizeUsed_; }
    Rect rectExtents() const { return rectExtents_; }

    // Convenience: lay out and return the preferred size.
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

private:
    // One per character or picture. The glyph itself is not copied: an
    // ASCII character's is read from the font's table again for the output,
    // any other's is kept in glyphs_ at the same index.
    struct Placed {
        float x = 0;
        float advance = 0;        // the room taken: 4 spaces for a tab, the side for a picture
        char32_t ch = 0;          // 0 for a picture
        std::uint8_t flags = 0;   // PlacedFlags (TextGenerator.cpp)
    };
    struct Line {
        int begin = 0, end = 0;
        float width = 0;
        int ascent = 0, descent = 0, height = 0;
        float top = 0;
    };

    void ParseAt(std::string_view text, const TextGenerationSettings& s, int size);
    void ResolveGlyphs(Font& font);
    bool ResolvePass(Font& font);
    void BreakLines(Font& font, bool wrap, float maxWidth);
    void CloseLine(Font& font, int begin, int end, int baseSize);
    void StackLines(float lineSpacing);
    bool Fits(const TextGenerationSettings& s) const;
    void Emit(const TextGenerationSettings& s);
    std::size_t RunAt(int placedIndex) const;

    std::string_view text_;     // the text being laid out (valid during Populate)
    std::vector<TextRun> runs_;
    int elementCount_ = 0;        // characters and pictures of all runs
    Color colorIn_{-1, -1, -1, -1};  // the last settings colour and its bytes
    Color32 colorOut_;
    std::vector<Placed> placed_;
    std::vector<Font::LayoutGlyph> glyphs_;  // glyphs of characters outside the font's ASCII table
    std::vector<Line> layoutLines_;
    std::vector<Font::GlyphKey> keys_;
    int codePoints_ = 0;
    int baseSize_ = 0;
    int uniformSize_ = -1;     // the size of every element when all are characters of one size, else -1
    std::size_t inkCount_ = 0;  // elements that get a quad
    float longestRun_ = 0;     // widest line before wrapping, blanks included
    int newlines_ = 0;
    float totalHeight_ = 0;

    std::vector<UIVertex> verts_;
    std::vector<UILineInfo> lines_;
    std::vector<UICharInfo> characters_;
    float preferredWidth_ = 0, preferredHeight_ = 0;
    int fontSizeUsed_ = 0;
    Rect rectExtents_;
};

}  // namespace engine
