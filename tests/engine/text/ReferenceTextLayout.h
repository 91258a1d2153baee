// The text layout and markup reader as they were before the layout's fast
// paths: a plain version kept as the judge that the engine's layout places
// every glyph, line and character exactly as before.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/text/TextGenerator.h"

namespace engine::reference {

class ReferenceTextLayout {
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
    struct Placed {
        float x = 0;
        float advance = 0;
        Font::Glyph glyph;
        bool blank = false;  // takes room but gets no quad (IsBlank of its element)
    };
    struct Line {
        int begin = 0, end = 0;
        float width = 0;
        int ascent = 0, descent = 0, height = 0;
        float top = 0;
    };

    void ParseAt(std::string_view text, const TextGenerationSettings& s, int size);
    void ResolveGlyphs(Font& font);
    void BreakLines(Font& font, bool wrap, float maxWidth);
    void CloseLine(Font& font, int begin, int end, int baseSize);
    void StackLines(float lineSpacing);
    float UnwrappedWidth() const;
    bool Fits(const TextGenerationSettings& s) const;
    void Emit(const TextGenerationSettings& s, const Font& font);

    std::vector<TextElement> elements_;
    std::vector<Placed> placed_;
    std::vector<Line> layoutLines_;
    std::vector<Font::GlyphKey> keys_;
    int codePoints_ = 0;
    int baseSize_ = 0;
    float totalHeight_ = 0;

    std::vector<UIVertex> verts_;
    std::vector<UILineInfo> lines_;
    std::vector<UICharInfo> characters_;
    float preferredWidth_ = 0, preferredHeight_ = 0;
    int fontSizeUsed_ = 0;
    Rect rectExtents_;
};


int ReferenceParse(std::string_view text, bool richText, const TextRunBase& base, std::vector<TextElement>& out);
std::optional<Color32> ReferenceParseColor(std::string_view value);

}  // namespace engine::reference
