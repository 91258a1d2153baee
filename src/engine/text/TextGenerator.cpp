#include "engine/text/TextGenerator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>

namespace engine {
namespace {

// What the line breaker and the output need of an element.
enum PlacedFlags : std::uint8_t {
    kBlank = 1,         // takes room but gets no quad (IsBlankCharacter, line breaks)
    kNewline = 2,
    kSpace = 4,         // a breaking space: never pushed to the next line
    kBreakBefore = 8,   // a line may wrap before it (pictures, ideographs)
    kBreakAfter = 16,   // ... or after it (pictures, breaking spaces, ideographs)
    kQuad = 32,
    kMark = 64,         // a character taking no room (a combining mark): stays with its base
};

constexpr float kFitSlack = 0.5f;  // tolerance for rounding when comparing against the rectangle
constexpr int kTabSpaces = 4;

// The line breaker's flags of a character (pictures get theirs apart).
constexpr std::uint8_t CharacterFlags(char32_t ch) {
    std::uint8_t flags = 0;
    if (IsBlankCharacter(ch)) flags |= kBlank;
    if (ch == '\n') flags |= kNewline;
    if (IsBreakingSpace(ch)) flags |= kSpace | kBreakAfter;
    if (IsWideBreakable(ch)) flags |= kBreakBefore | kBreakAfter;
    return flags;
}
// Looked up, not branched on: spaces come at no predictable place.
constexpr auto kAsciiFlags = [] {
    std::array<std::uint8_t, 0x80> table{};
    for (char32_t ch = 0; ch < 0x80; ++ch) table[ch] = CharacterFlags(ch);
    return table;
}();

float HorizontalFactor(Alignment a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
float VerticalFactor(Alignment a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace

void TextGenerator::ParseAt(std::string_view text, const TextGenerationSettings& s, int size) {
    TextRunBase base;
    base.size = Font::ClampSize(size);
    base.style = s.fontStyle;
    base.color = s.color.ToColor32();
    baseSize_ = base.size;
    codePoints_ = RichTextParser::Parse(text, s.richText, base, elements_);
}

// One pass over the elements: glyph, room taken, line-breaking flags, and the
// unwrapped width on the way. False when some glyph is not in the atlas.
bool TextGenerator::ResolvePass(Font& font) {
    const std::size_t n = elements_.size();
    const float uScale = 1.0f / static_cast<float>(font.texture().width());
    const float vScale = 1.0f / static_cast<float>(font.texture().height());
    const Font::AsciiGlyphs* ascii = nullptr;
    int asciiSize = -1;
    FontStyle asciiStyle = FontStyle::Normal;
    bool missing = false;  // or-ed, not branched on
    int firstSize = n == 0 ? -1 : elements_[0].size;
    bool uniform = true;
    std::size_t ink = 0;
    float widest = 0, x = 0, longest = 0;
    int newlines = 0;
    int lastInked = -1;  // the line's last element with a quad
    // Where that element ends: the pen position right after it, as summed.
    const auto inkEnd = [this](int at) {
        if (at < 0) return 0.0f;
        const Placed& p = placed_[static_cast<std::size_t>(at)];
        return p.x + p.glyph.advance;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const TextElement& e = elements_[i];
        Placed& p = placed_[i];
        std::uint8_t flags;
        float advance;
        if (e.kind == TextElement::Kind::Quad) {
            advance = static_cast<float>(e.size);
            p.glyph = {};
            p.glyph.advance = advance;
            flags = kQuad | kBreakBefore | kBreakAfter;
            uniform = false;
        } else {
            const char32_t ch = e.ch;
            uniform = uniform && e.size == firstSize;
            if (ch >= Font::AsciiGlyphs::kFirst && ch < Font::AsciiGlyphs::kEnd) {
                if (e.size != asciiSize || e.style != asciiStyle) [[unlikely]] {
                    ascii = &font.AsciiGlyphsAt(e.size, e.style);
                    asciiSize = e.size;
                    asciiStyle = e.style;
                }
                const Font::LayoutGlyph& g = ascii->glyphs[ch];
                advance = g.advance;
                p.glyph = g;
                const std::uint8_t state = ascii->state[ch];
                missing |= (state & Font::AsciiGlyphs::kPresent) == 0;
                flags = kAsciiFlags[ch] |
                        static_cast<std::uint8_t>(((state & Font::AsciiGlyphs::kNoAdvance) != 0) * kMark);
            } else {
                const bool needsGlyph = ch >= 0x20 || ch == '\t';
                Font::Glyph g;
                if (needsGlyph && font.TryGetGlyph({ch == '\t' ? U' ' : ch, e.size, e.style}, g)) {
                    p.glyph = Font::ToLayoutGlyph(g, static_cast<float>(g.advance * (ch == '\t' ? kTabSpaces : 1)),
                                                  uScale, vScale);
                } else {
                    missing |= needsGlyph;
                    p.glyph = {};
                }
                advance = p.glyph.advance;
                flags = ch < 0x80 ? kAsciiFlags[ch] : CharacterFlags(ch);
                flags |= static_cast<std::uint8_t>((advance == 0.0f) * kMark);
            }
        }
        p.flags = flags;
        p.x = x;  // where it goes when no line wraps
        if (flags & kNewline) [[unlikely]] {
            widest = std::max(widest, inkEnd(lastInked));
            longest = std::max(longest, x);
            ++newlines;
            x = 0;
            lastInked = -1;
            continue;
        }
        x += advance;
        // Integer operations: a branch would be mispredicted at every space.
        const int inked = (flags & kBlank) == 0;
        lastInked += (static_cast<int>(i) - lastInked) & -inked;
        ink += static_cast<std::size_t>(inked);
    }
    unwrappedWidth_ = std::max(widest, inkEnd(lastInked));
    longestRun_ = std::max(longest, x);
    newlines_ = newlines;
    inkCount_ = ink;
    uniformSize_ = uniform ? firstSize : -1;
    return !missing;
}

void TextGenerator::ResolveGlyphs(Font& font) {
    // Every field of every entry is written by the pass: no clearing first.
    placed_.resize(elements_.size());
    if (ResolvePass(font)) return;
    // One batch for the whole text, so an atlas rebuild keeps all of it.
    keys_.clear();
    for (const TextElement& e : elements_) {
        if (e.kind == TextElement::Kind::Char && (e.ch >= 0x20 || e.ch == '\t')) {
            keys_.push_back({e.ch == '\t' ? U' ' : e.ch, e.size, e.style});
        }
    }
    font.RequestGlyphs(keys_);
    ResolvePass(font);  // what is still missing takes no room
}

void TextGenerator::CloseLine(Font& font, int begin, int end, int baseSize) {
    Line& line = layoutLines_.emplace_back();  // filled in place: a copy would reload what was just stored
    line.begin = begin;
    line.end = end;
    for (int j = end - 1; j >= begin; --j) {
        const Placed& p = placed_[static_cast<std::size_t>(j)];
        if (!(p.flags & kBlank)) {
            line.width = p.x + p.glyph.advance;
            break;
        }
    }
    int lastSize = -1, lineHeight = 0, quadAscent = 0;
    const auto take = [&](int size) {
        const FontLineMetrics m = font.GetLineMetrics(size);
        lastSize = size;
        line.ascent = std::max(line.ascent, m.ascent);
        line.descent = std::max(line.descent, m.descent);
        lineHeight = std::max(lineHeight, m.lineHeight);
    };
    if (uniformSize_ >= 0) {
        if (begin < end) take(uniformSize_);  // every element the same: once is enough
    } else {
        for (int j = begin; j < end; ++j) {
            const TextElement& e = elements_[static_cast<std::size_t>(j)];
            if (e.kind == TextElement::Kind::Quad) {
                quadAscent = std::max(quadAscent, e.size);
            } else if (e.size != lastSize) {
                take(e.size);
            }
        }
    }
    if (lastSize < 0) take(baseSize);  // an empty line, or one holding only pictures
    const int gap = lineHeight - line.ascent - line.descent;
    line.ascent = std::max(line.ascent, quadAscent);
    line.height = line.ascent + line.descent + gap;
}

void TextGenerator::BreakLines(Font& font, bool wrap, float maxWidth) {
    layoutLines_.clear();
    const int n = static_cast<int>(elements_.size());
    if (n == 0) return;
    int lineBegin = 0, lastBreak = -1;
    float x = 0;
    const float limit = maxWidth + kFitSlack;
    if (!wrap || longestRun_ <= limit) {
        // Pen positions only grow along a line, so no character passes the
        // width: lines end at line breaks only, and every x is the one the
        // glyph pass wrote.
        for (int i = 0; i < n && newlines_ > 0; ++i) {
            if (placed_[static_cast<std::size_t>(i)].flags & kNewline) {
                CloseLine(font, lineBegin, i + 1, baseSize_);
                lineBegin = i + 1;
            }
        }
        CloseLine(font, lineBegin, n, baseSize_);
        return;
    }
    std::uint8_t prevFlags = 0;
    for (int i = 0; i < n; ++i) {
        Placed& p = placed_[static_cast<std::size_t>(i)];
        const std::uint8_t flags = p.flags;
        if (flags & kNewline) {
            p.x = x;
            p.glyph.advance = 0;
            CloseLine(font, lineBegin, i + 1, baseSize_);
            lineBegin = i + 1;
            lastBreak = -1;
            x = 0;
            prevFlags = flags;
            continue;
        }
        if (wrap && i > lineBegin) {
            // In integer operations: branches on these flags would be
            // mispredicted at every space.
            const int opportunity = ((flags & kBreakBefore) != 0) | ((prevFlags & kBreakAfter) != 0);
            const int take = opportunity & ((flags & kMark) == 0);
            lastBreak += (i - lastBreak) & -take;
            const int over = x + p.glyph.advance > limit;
            if (over & ((flags & (kSpace | kMark)) == 0)) {
                const int breakAt = lastBreak > lineBegin ? lastBreak : i;
                CloseLine(font, lineBegin, breakAt, baseSize_);
                const float shift = breakAt == i ? x : placed_[static_cast<std::size_t>(breakAt)].x;
                for (int j = breakAt; j < i; ++j) placed_[static_cast<std::size_t>(j)].x -= shift;
                x -= shift;
                lineBegin = breakAt;
                lastBreak = -1;
            }
        }
        prevFlags = flags;
        p.x = x;
        x += p.glyph.advance;
    }
    CloseLine(font, lineBegin, n, baseSize_);
}

void TextGenerator::StackLines(float lineSpacing) {
    float top = 0;
    totalHeight_ = 0;
    for (std::size_t k = 0; k < layoutLines_.size(); ++k) {
        Line& line = layoutLines_[k];
        line.top = top;
        totalHeight_ = -top + static_cast<float>(line.height);
        top -= static_cast<float>(line.height) * lineSpacing;
    }
    totalHeight_ = std::max(totalHeight_, 0.0f);
}

bool TextGenerator::Fits(const TextGenerationSettings& s) const {
    if (totalHeight_ > s.generationExtents.y + kFitSlack) return false;
    // Without wrapping every line must fit; with it, a lone picture or glyph
    // wider than the rectangle still overflows.
    for (const Line& line : layoutLines_) {
        if (line.width > s.generationExtents.x + kFitSlack) return false;
    }
    return true;
}

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& s) {
    // verts_ and characters_ keep their size until Emit sets it: every entry
    // is then written.
    lines_.clear();
    preferredWidth_ = preferredHeight_ = 0;
    const float width = std::max(0.0f, s.generationExtents.x), height = std::max(0.0f, s.generationExtents.y);
    rectExtents_ = Rect(-s.pivot.x * width, -s.pivot.y * height, width, height);
    fontSizeUsed_ = Font::ClampSize(s.fontSize);
    if (s.font == nullptr || s.font->faceCount() == 0) {
        verts_.clear();
        characters_.clear();
        return false;
    }
    Font& font = *s.font;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;

    const auto layoutAt = [&](int size) {
        ParseAt(text, s, size);
        ResolveGlyphs(font);
        BreakLines(font, wrap, width);
        StackLines(s.lineSpacing);
    };
    if (s.resizeTextForBestFit) {
        int lo = Font::ClampSize(std::min(s.resizeTextMinSize, s.resizeTextMaxSize));
        int hi = Font::ClampSize(std::max(s.resizeTextMinSize, s.resizeTextMaxSize));
        int best = lo;
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            layoutAt(mid);
            if (Fits(s)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        fontSizeUsed_ = best;
    }
    layoutAt(fontSizeUsed_);
    preferredWidth_ = unwrappedWidth_;
    preferredHeight_ = totalHeight_;
    Emit(s);
    return true;
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    Populate(text, s);
    return preferredWidth_;
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    Populate(text, s);
    return preferredHeight_;
}

void TextGenerator::Emit(const TextGenerationSettings& s) {
    const float width = rectExtents_.width, height = rectExtents_.height;
    std::size_t visible = layoutLines_.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        visible = 0;
        while (visible < layoutLines_.size()) {
            const Line& line = layoutLines_[visible];
            if (-line.top + static_cast<float>(line.height) > height + kFitSlack) break;
            ++visible;
        }
    }
    const float block =
        visible == 0 ? 0.0f : -layoutLines_[visible - 1].top + static_cast<float>(layoutLines_[visible - 1].height);
    const float hf = HorizontalFactor(s.textAnchor), vf = VerticalFactor(s.textAnchor);
    // Whole-pixel origins keep glyph edges on pixel boundaries.
    const float yStart = std::round(rectExtents_.yMax() - (height - block) * vf);

    std::size_t quadCount = inkCount_;
    if (visible < layoutLines_.size()) {
        quadCount = 0;
        for (std::size_t k = 0; k < visible; ++k) {
            for (int j = layoutLines_[k].begin; j < layoutLines_[k].end; ++j) {
                if (!(placed_[static_cast<std::size_t>(j)].flags & kBlank)) ++quadCount;
            }
        }
    }
    verts_.resize(quadCount * 4);
    UIVertex* out = verts_.data();
    UIVertex scratch[4];
    // At most one entry per code point; cut to what was written at the end.
    characters_.resize(static_cast<std::size_t>(codePoints_));
    UICharInfo* const charsBegin = characters_.data();
    UICharInfo* chars = charsBegin;

    int nextChar = 0;
    for (std::size_t k = 0; k < visible; ++k) {
        const Line& line = layoutLines_[k];
        const float ox = std::round(rectExtents_.x + (width - line.width) * hf);
        const float top = yStart + line.top;
        const float baseline = top - static_cast<float>(line.ascent);
        UILineInfo& info = lines_.emplace_back();
        info.startCharIdx = nextChar;
        info.height = line.height;
        info.topY = top;
        info.leading = static_cast<float>(line.height - line.ascent - line.descent);
        for (int j = line.begin; j < line.end; ++j) {
            const TextElement& e = elements_[static_cast<std::size_t>(j)];
            const Placed& p = placed_[static_cast<std::size_t>(j)];
            const Vector2 cursor(ox + p.x, top);
            for (; nextChar < e.charIndex; ++nextChar) *chars++ = {cursor, 0};  // markup before it
            *chars++ = {cursor, p.glyph.advance};
            nextChar = e.charIndex + 1;
            // A blank character's quad goes to a scratch slot and is dropped:
            // a branch here would be mispredicted at every space.
            const bool blank = (p.flags & kBlank) != 0;
            UIVertex* const dst = blank ? scratch : out;
            float x0, x1, y0, y1, u0, u1, v0, v1;
            if (p.flags & kQuad) {
                x0 = cursor.x;
                x1 = x0 + static_cast<float>(e.size);
                y0 = baseline;
                y1 = baseline + static_cast<float>(e.size);
                u0 = e.quadUv.x;
                u1 = e.quadUv.x + e.quadUv.width;
                v0 = e.quadUv.y;
                v1 = e.quadUv.y + e.quadUv.height;
            } else {
                const Font::LayoutGlyph& g = p.glyph;
                x0 = cursor.x + g.minX;
                x1 = cursor.x + g.maxX;
                y0 = baseline + g.minY;
                y1 = baseline + g.maxY;
                u0 = g.u0;
                u1 = g.u1;
                v0 = g.v0;
                v1 = g.v1;
            }
            dst[0] = {{x0, y1, 0}, e.color, {u0, v1}};
            dst[1] = {{x1, y1, 0}, e.color, {u1, v1}};
            dst[2] = {{x1, y0, 0}, e.color, {u1, v0}};
            dst[3] = {{x0, y0, 0}, e.color, {u0, v0}};
            out += blank ? 0 : 4;
        }
    }
    if (visible == layoutLines_.size() && visible > 0) {
        const Line& last = layoutLines_.back();
        const float endX = chars == charsBegin ? 0.0f : chars[-1].cursorPos.x + chars[-1].charWidth;
        const Vector2 cursor(endX, yStart + last.top);
        for (; nextChar < codePoints_; ++nextChar) *chars++ = {cursor, 0};
    }
    characters_.resize(static_cast<std::size_t>(chars - charsBegin));
}

}  // namespace engine
