#include "engine/text/TextGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/text/Utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
static_assert(sizeof(UIVertex) == 24 && offsetof(UIVertex, color) == 12 && offsetof(UIVertex, uv0) == 16,
              "the quad writer stores vertices as 16-byte blocks");
static_assert(offsetof(Font::LayoutGlyph, u0) == 16, "box and UVs are one 16-byte block each");

// The 4 vertices of a glyph's quad (96 bytes at out) as six 16-byte stores:
// x0 = cursor + minX and so on, each the same single addition as written out
// field by field. cursor holds the cursor's x in its first lane; baseline and
// zeroColor (0, colour, 0, colour) are in every lane.
inline void WriteGlyphQuad(float* out, __m128 cursor, __m128 baseline, __m128 zeroColor, const Font::LayoutGlyph& g) {
    // (x0, x1, y0, y1)
    const __m128 pos = _mm_add_ps(_mm_shuffle_ps(cursor, baseline, _MM_SHUFFLE(0, 0, 0, 0)), _mm_load_ps(&g.minX));
    const __m128 uv = _mm_load_ps(&g.u0);  // (u0, v1, u1, v0)
    _mm_storeu_ps(out + 0, _mm_shuffle_ps(pos, zeroColor, _MM_SHUFFLE(1, 0, 3, 0)));   // x0 y1 0 c
    _mm_storeu_ps(out + 4, _mm_shuffle_ps(uv, pos, _MM_SHUFFLE(3, 1, 1, 0)));          // u0 v1 | x1 y1
    _mm_storeu_ps(out + 8, _mm_shuffle_ps(zeroColor, uv, _MM_SHUFFLE(1, 2, 1, 0)));    // 0 c u1 v1
    _mm_storeu_ps(out + 12, _mm_shuffle_ps(pos, zeroColor, _MM_SHUFFLE(1, 0, 2, 1)));  // x1 y0 0 c
    _mm_storeu_ps(out + 16, _mm_shuffle_ps(uv, pos, _MM_SHUFFLE(2, 0, 3, 2)));         // u1 v0 | x0 y0
    _mm_storeu_ps(out + 20, _mm_shuffle_ps(zeroColor, uv, _MM_SHUFFLE(3, 0, 1, 0)));   // 0 c u0 v0
}
#endif

// Entries for markup: n entries at one position taking no room. Four at a
// time from one 48-byte pattern, the rest one by one; up to 16 (a tag or
// two) as four blocks whatever n is, when there is room before end: what is
// written past n is written over next or cut off.
inline UICharInfo* FillMarkupEntries(UICharInfo* dst, int n, Vector2 position, const UICharInfo* end) {
    if (n <= 0) return dst;
    const UICharInfo entry{position, 0};
    if (n <= 16 && end - dst >= 16) {
#if defined(__SSE2__)
        // The pattern made in registers: stored to memory field by field and
        // read back whole, it would stall the reads.
        static_assert(sizeof(UICharInfo) == 12);
        const __m128 xy = _mm_setr_ps(position.x, position.y, 0.0f, position.x);  // x y 0 x
        const __m128 y0xy = _mm_shuffle_ps(xy, xy, _MM_SHUFFLE(1, 0, 2, 1));       // y 0 x y
        const __m128 zxy0 = _mm_shuffle_ps(xy, xy, _MM_SHUFFLE(2, 1, 0, 2));       // 0 x y 0
        float* const out = reinterpret_cast<float*>(dst);
        for (int k = 0; k < 48; k += 12) {
            _mm_storeu_ps(out + k, xy);
            _mm_storeu_ps(out + k + 4, y0xy);
            _mm_storeu_ps(out + k + 8, zxy0);
        }
#else
        const UICharInfo block[4] = {entry, entry, entry, entry};
        for (int k = 0; k < 16; k += 4) std::memcpy(dst + k, block, sizeof block);
#endif
        return dst + n;
    }
    if (n >= 4) {
        const UICharInfo block[4] = {entry, entry, entry, entry};
        for (; n >= 4; n -= 4, dst += 4) std::memcpy(dst, block, sizeof block);
    }
    for (; n > 0; --n) *dst++ = entry;
    return dst;
}

// std::round of a float, inline (the library call is the fallback): half
// away from zero, the sign of zero kept.
inline float RoundHalfAway(float v) {
    if (!(std::fabs(v) < 8388608.0f)) return std::round(v);  // whole already, or infinite or NaN
    const float whole = static_cast<float>(static_cast<std::int32_t>(v));  // toward zero
    // v - whole is exact: the fraction of a float below 2^23.
    const float r = std::fabs(v - whole) >= 0.5f ? whole + std::copysign(1.0f, v) : whole;
    return std::copysign(r, v);
}

float HorizontalFactor(Alignment a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
float VerticalFactor(Alignment a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace

void TextGenerator::ParseAt(std::string_view text, const TextGenerationSettings& s, int size) {
    TextRunBase base;
    base.size = Font::ClampSize(size);
    base.style = s.fontStyle;
    const Color& c = s.color;
    if (c.r != colorIn_.r || c.g != colorIn_.g || c.b != colorIn_.b || c.a != colorIn_.a) {
        colorIn_ = c;  // texts keep their colour from one layout to the next
        colorOut_ = c.ToColor32();
    }
    base.color = colorOut_;
    baseSize_ = base.size;
    text_ = text;
    codePoints_ = RichTextParser::ParseRuns(text, s.richText, base, runs_);
    elementCount_ = runs_.empty() ? 0 : runs_.back().first + runs_.back().count;
}

// The run holding placed_[placedIndex].
std::size_t TextGenerator::RunAt(int placedIndex) const {
    if (placedIndex == 0) return 0;  // nearly every line
    const auto it = std::upper_bound(runs_.begin(), runs_.end(), placedIndex,
                                     [](int index, const TextRun& run) { return index < run.first; });
    return static_cast<std::size_t>(it - runs_.begin()) - 1;
}

// One pass over the runs: glyph, room taken, line-breaking flags, and the
// unwrapped width on the way. False when some glyph is not in the atlas.
bool TextGenerator::ResolvePass(Font& font) {
    const float uScale = 1.0f / static_cast<float>(font.texture().width());
    const float vScale = 1.0f / static_cast<float>(font.texture().height());
    bool missing = false;  // or-ed, not branched on
    std::uint8_t present = Font::AsciiGlyphs::kPresent;  // and-ed over the ASCII characters' states
    const int firstSize = runs_.empty() ? -1 : runs_[0].size;
    bool uniform = true;
    std::size_t ink = 0;
    float widest = 0, x = 0, longest = 0;
    int newlines = 0;
    Placed* const placed = placed_.data();
    int lineBegin = 0;  // the first element after the last line break
    // Where a line's ink ends: the pen position right after its last element
    // with a quad, as summed; 0 without one.
    const auto inkEnd = [placed](int begin, int end) {
        for (int j = end - 1; j >= begin; --j) {
            if (!(placed[j].flags & kBlank)) return placed[j].x + placed[j].advance;
        }
        return 0.0f;
    };
    const char* const bytes = text_.data();
    int i = 0;
    for (const TextRun& run : runs_) {
        if (run.kind == TextElement::Kind::Quad) {
            Placed& p = placed[i];
            p.advance = static_cast<float>(run.size);
            p.ch = 0;
            p.flags = kQuad | kBreakBefore | kBreakAfter;
            p.x = x;
            x += p.advance;
            ++ink;
            ++i;
            uniform = false;
            continue;
        }
        uniform = uniform && run.size == firstSize;
        // One look for the whole run: its ASCII table is found once.
        const Font::AsciiGlyphs& ascii = font.AsciiGlyphsAt(run.size, run.style);
        const std::size_t end = run.end;
        std::size_t at = run.begin;
        while (at < end) {
            // The run's printable ASCII characters, the common case, in a
            // loop of their own. None is a line break.
            Placed* p = placed + i;
            std::size_t a = at;
            for (; a < end; ++a, ++p) {
                const auto b = static_cast<unsigned char>(bytes[a]);
                if (static_cast<unsigned>(b - Font::AsciiGlyphs::kFirst) >=
                    Font::AsciiGlyphs::kEnd - Font::AsciiGlyphs::kFirst) {
                    break;
                }
                const float advance = ascii.glyphs[b].advance;
                const std::uint8_t state = ascii.state[b];
                present &= state;
                static_assert(Font::AsciiGlyphs::kNoAdvance << 5 == kMark);
                const auto flags =
                    static_cast<std::uint8_t>(kAsciiFlags[b] | ((state & Font::AsciiGlyphs::kNoAdvance) << 5));
                p->x = x;  // where it goes when no line wraps
                p->advance = advance;
                p->ch = b;
                p->flags = flags;
                x += advance;
                ink += static_cast<std::size_t>(~flags & kBlank);
            }
            i += static_cast<int>(a - at);
            at = a;
            if (at >= end) break;
            // One other character: outside ASCII, or a control.
            Placed& o = placed[i];
            std::size_t next = at;  // at itself stays in a register
            const char32_t ch = utf8::Next(text_, next);
            at = next;
            const bool needsGlyph = ch >= 0x20 || ch == '\t';
            Font::LayoutGlyph& lg = glyphs_[static_cast<std::size_t>(i)];
            Font::Glyph g;
            if (needsGlyph && font.TryGetGlyph({ch == '\t' ? U' ' : ch, run.size, run.style}, g)) {
                lg = Font::ToLayoutGlyph(g, static_cast<float>(g.advance * (ch == '\t' ? kTabSpaces : 1)), uScale,
                                         vScale);
            } else {
                missing |= needsGlyph;
                lg = {};
            }
            const float advance = lg.advance;
            std::uint8_t flags = ch < 0x80 ? kAsciiFlags[ch] : CharacterFlags(ch);
            flags |= static_cast<std::uint8_t>((advance == 0.0f) * kMark);
            o.ch = ch;
            o.advance = advance;
            o.flags = flags;
            o.x = x;
            if (flags & kNewline) {
                widest = std::max(widest, inkEnd(lineBegin, i));
                longest = std::max(longest, x);
                ++newlines;
                x = 0;
                lineBegin = i + 1;
            } else {
                x += advance;
                ink += static_cast<std::size_t>((flags & kBlank) == 0);
            }
            ++i;
        }
    }
    missing |= (present & Font::AsciiGlyphs::kPresent) == 0;
    preferredWidth_ = std::max(widest, inkEnd(lineBegin, i));  // the last layout's stays, as preferredHeight_
    longestRun_ = std::max(longest, x);
    newlines_ = newlines;
    inkCount_ = ink;
    uniformSize_ = uniform ? firstSize : -1;
    return !missing;
}

void TextGenerator::ResolveGlyphs(Font& font) {
    // Every field of every entry is written by the pass: no clearing first.
    const auto n = static_cast<std::size_t>(elementCount_);
    placed_.resize(n);
    if (glyphs_.size() < n) glyphs_.resize(n);  // written only where a character needs it
    if (ResolvePass(font)) return;
    // One batch for the whole text, so an atlas rebuild keeps all of it.
    keys_.clear();
    for (const TextRun& run : runs_) {
        if (run.kind != TextElement::Kind::Char) continue;
        for (std::size_t at = run.begin; at < run.end;) {
            const char32_t ch = utf8::Next(text_, at);
            if (ch >= 0x20 || ch == '\t') keys_.push_back({ch == '\t' ? U' ' : ch, run.size, run.style});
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
            line.width = p.x + p.advance;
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
    } else if (begin < end) {
        for (std::size_t r = RunAt(begin); r < runs_.size() && runs_[r].first < end; ++r) {
            const TextRun& run = runs_[r];
            if (run.kind == TextElement::Kind::Quad) {
                quadAscent = std::max(quadAscent, run.size);
            } else if (run.size != lastSize) {
                take(run.size);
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
    const int n = elementCount_;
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
            p.advance = 0;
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
            const int over = x + p.advance > limit;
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
        x += p.advance;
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
    // Set here, from the register, by every layout: the last one's stays.
    // (Copied in Populate, it was read back as one word with its neighbour
    // right after both were stored apart, which stalls the read.)
    preferredHeight_ = totalHeight_;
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
    Emit(s);  // preferredWidth_ and preferredHeight_ are the last layout's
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
    const float yStart = RoundHalfAway(rectExtents_.yMax() - (height - block) * vf);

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
#if defined(__SSE2__)
    alignas(16) float scratch[24];  // left unset: only written
#else
    UIVertex scratch[4];
#endif
    // At most one entry per code point; cut to what was written at the end.
    characters_.resize(static_cast<std::size_t>(codePoints_));
    UICharInfo* const charsBegin = characters_.data();
    UICharInfo* chars = charsBegin;
    const UICharInfo* const charsEnd = charsBegin + codePoints_;

    Font& font = *s.font;
    const Placed* const placed = placed_.data();
    const Font::LayoutGlyph* const others = glyphs_.data();
    int nextChar = 0;
    for (std::size_t k = 0; k < visible; ++k) {
        const Line& line = layoutLines_[k];
        const float ox = RoundHalfAway(rectExtents_.x + (width - line.width) * hf);
        const float top = yStart + line.top;
        const float baseline = top - static_cast<float>(line.ascent);
        UILineInfo& info = lines_.emplace_back();
        info.startCharIdx = nextChar;
        info.height = line.height;
        info.topY = top;
        info.leading = static_cast<float>(line.height - line.ascent - line.descent);
        if (line.begin >= line.end) continue;
        // The line's part of each run it crosses: one look per part.
        for (std::size_t r = RunAt(line.begin); r < runs_.size() && runs_[r].first < line.end; ++r) {
            const TextRun& run = runs_[r];
            const int runStart = run.first;
            const int from = std::max(line.begin, runStart), to = std::min(line.end, runStart + run.count);
            const Color32 color = run.color;
            // Markup before the part's first character.
            const int firstChar = run.charIndex + (from - runStart);
            const Vector2 first(ox + placed[from].x, top);
            chars = FillMarkupEntries(chars, firstChar - nextChar, first, charsEnd);
            nextChar = run.charIndex + (to - runStart);
            if (run.kind == TextElement::Kind::Quad) {
                const Placed& p = placed[from];
                *chars++ = {first, p.advance};
                const float x0 = first.x, x1 = x0 + static_cast<float>(run.size);
                const float y0 = baseline, y1 = baseline + static_cast<float>(run.size);
                const float u0 = run.quadUv.x, u1 = run.quadUv.x + run.quadUv.width;
                const float v0 = run.quadUv.y, v1 = run.quadUv.y + run.quadUv.height;
                out[0] = {{x0, y1, 0}, color, {u0, v1}};
                out[1] = {{x1, y1, 0}, color, {u1, v1}};
                out[2] = {{x1, y0, 0}, color, {u1, v0}};
                out[3] = {{x0, y0, 0}, color, {u0, v0}};
                out += 4;
                continue;
            }
            const Font::AsciiGlyphs& ascii = font.AsciiGlyphsAt(run.size, run.style);
#if defined(__SSE2__)
            float colorBits;
            std::memcpy(&colorBits, &color, sizeof colorBits);
            const __m128 zeroColor = _mm_setr_ps(0.0f, colorBits, 0.0f, colorBits);
            const __m128 baseline4 = _mm_set1_ps(baseline);
            const __m128 ox1 = _mm_set_ss(ox);
            for (int j = from; j < to; ++j) {
                const Placed& p = placed[j];
                const __m128 cursor = _mm_add_ss(ox1, _mm_load_ss(&p.x));
                *chars++ = {{_mm_cvtss_f32(cursor), top}, p.advance};
                const char32_t ch = p.ch;
                const bool inTable = ch - Font::AsciiGlyphs::kFirst < Font::AsciiGlyphs::kEnd - Font::AsciiGlyphs::kFirst;
                const Font::LayoutGlyph& g = inTable ? ascii.glyphs[ch] : others[j];
                // A blank character's quad goes to a scratch slot and is
                // dropped: a branch here would be mispredicted at every space.
                const bool blank = (p.flags & kBlank) != 0;
                WriteGlyphQuad(blank ? scratch : reinterpret_cast<float*>(out), cursor, baseline4, zeroColor, g);
                out += blank ? 0 : 4;
            }
#else
            for (int j = from; j < to; ++j) {
                const Placed& p = placed[j];
                const Vector2 cursor(ox + p.x, top);
                *chars++ = {cursor, p.advance};
                const char32_t ch = p.ch;
                const bool inTable = ch - Font::AsciiGlyphs::kFirst < Font::AsciiGlyphs::kEnd - Font::AsciiGlyphs::kFirst;
                const Font::LayoutGlyph& g = inTable ? ascii.glyphs[ch] : others[j];
                // A blank character's quad goes to a scratch slot and is
                // dropped: a branch here would be mispredicted at every space.
                const bool blank = (p.flags & kBlank) != 0;
                UIVertex* const dst = blank ? scratch : out;
                const float x0 = cursor.x + g.minX, x1 = cursor.x + g.maxX;
                const float y0 = baseline + g.minY, y1 = baseline + g.maxY;
                dst[0] = {{x0, y1, 0}, color, {g.u0, g.v1}};
                dst[1] = {{x1, y1, 0}, color, {g.u1, g.v1}};
                dst[2] = {{x1, y0, 0}, color, {g.u1, g.v0}};
                dst[3] = {{x0, y0, 0}, color, {g.u0, g.v0}};
                out += blank ? 0 : 4;
            }
#endif
        }
    }
    if (visible == layoutLines_.size() && visible > 0) {
        const Line& last = layoutLines_.back();
        const float endX = chars == charsBegin ? 0.0f : chars[-1].cursorPos.x + chars[-1].charWidth;
        const Vector2 cursor(endX, yStart + last.top);
        chars = FillMarkupEntries(chars, codePoints_ - nextChar, cursor, charsEnd);
    }
    characters_.resize(static_cast<std::size_t>(chars - charsBegin));
}

}  // namespace engine
