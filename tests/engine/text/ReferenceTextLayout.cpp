/*
 * Turns rich text into positioned, textured quads, together with line and character records.
 * Populate drives the stages in a fixed order: parse into elements, look up glyphs, break lines,
 * stack them, then emit vertices. The stages share elements_ and placed_, which run in parallel
 * with one entry per drawn character or picture, while layoutLines_ holds index ranges into them.
 * With best fit, everything up to stacking is repeated for each trial size. The preferred size
 * queries run Populate too, so they replace the stored result.
 */
#include "ReferenceTextLayout.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/text/Font.h"
#include "engine/text/Utf8.h"

namespace engine::reference {
namespace {

// The colour is packed with red in the top byte and alpha in the lowest: 0xa52a2aff is (165, 42,
// 42, 255).
struct NamedColor {
    std::string_view name;
    std::uint32_t rgba;
};

// Names must be in lower case, because the comparison lowers the input alone.
constexpr std::array<NamedColor, 24> kNamedColors{{
    {"aqua", 0x00ffffff},   {"black", 0x000000ff},   {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},   {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},  {"green", 0x008000ff},
    {"grey", 0x808080ff},   {"gray", 0x808080ff},    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff}, {"navy", 0x000080ff},      {"olive", 0x808000ff},
    {"orange", 0xffa500ff}, {"purple", 0x800080ff},  {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},   {"white", 0xffffffff},   {"yellow", 0xffff00ff},    {"pink", 0xffc0cbff},
}};

// Only a is lowered, so b must already be lower case. The cast matters because std::tolower is
// undefined for negative char values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Removes one pair of matching quotes. The length check keeps a lone quote from counting as both
// the opening and the closing one.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// A positive decimal number ("24", "24.5"); a trailing suffix such as "%" is
// tolerated only when allowSuffix.
std::optional<float> ParseNumber(std::string_view v, bool allowSuffix) {
    v = Unquote(v);
    float value = 0;
    // The fixed format knows no exponent: "1e3" stops at the e, so it is refused without
    // allowSuffix and read as 1 with it.
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::fixed);
    // from_chars also accepts "inf" and "nan", hence the finite check. Zero passes here; the size
    // tag applies its own lower limit.
    if (ec != std::errc() || !std::isfinite(value) || value < 0) return std::nullopt;
    if (!allowSuffix && end != v.data() + v.size()) return std::nullopt;
    return value;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Size and uv attributes of <quad ...>; other attributes belong to whoever
// draws the picture and are skipped here.
void ParseQuadAttributes(std::string_view attrs, int defaultSize, TextElement& e) {
    // Stays in force when no usable size attribute follows.
    e.size = defaultSize;
    std::size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && (attrs[i] == ' ' || attrs[i] == '\t' || attrs[i] == '/')) ++i;
        const std::size_t start = i;
        while (i < attrs.size() && attrs[i] != ' ' && attrs[i] != '\t') ++i;
        const std::string_view token = attrs.substr(start, i - start);
        const std::size_t eq = token.find('=');
        // Also catches the empty token left after trailing blanks; i has then reached the end, so
        // the loop stops.
        if (eq == std::string_view::npos) continue;
        const std::string_view name = token.substr(0, eq), value = token.substr(eq + 1);
        // Allowing a suffix lets "50%" read as 50, and "width=1/" as 1 when the tag's closing
        // slash touches the value.
        const std::optional<float> n = ParseNumber(value, true);
        if (!n) continue;
        if (name == "size") {
            // The cap comes before rounding so that a huge number still fits in an int; ClampSize
            // then brings it into the font's range.
            e.size = Font::ClampSize(static_cast<int>(std::lround(std::min(*n, 100000.0f))));
        } else if (name == "x") {
            e.quadUv.x = *n;
        } else if (name == "y") {
            e.quadUv.y = *n;
        } else if (name == "width") {
            e.quadUv.width = *n;
        } else if (name == "height") {
            e.quadUv.height = *n;
        }
    }
}

int CountCodePoints(std::string_view s) {
    int n = 0;
    for (std::size_t pos = 0; pos < s.size(); ++n) utf8::Next(s, pos);
    return n;
}

}  // namespace

// Accepts a colour name in either case, or # with six or eight hex digits: "#ff8000" gives (255,
// 128, 0, 255). Anything else yields no value, and the parser then shows the tag as text.
std::optional<Color32> ReferenceParseColor(std::string_view value) {
    value = Unquote(value);
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        // An even length is also what makes reading hex[i + 1] below valid.
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        std::uint8_t c[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        return Color32(c[0], c[1], c[2], c[3]);
    }
    for (const NamedColor& n : kNamedColors) {
        if (EqualsIgnoreCase(value, n.name)) {
            return Color32(static_cast<std::uint8_t>(n.rgba >> 24), static_cast<std::uint8_t>(n.rgba >> 16),
                           static_cast<std::uint8_t>(n.rgba >> 8), static_cast<std::uint8_t>(n.rgba));
        }
    }
    return std::nullopt;
}

// Produces one element per drawn character or picture and returns the number of code points in the
// source, markup included. Each charIndex is a position in that source: for "<b>A</b>" the single
// element has index 3 and the result is 8.
int ReferenceParse(std::string_view text, bool richText, const TextRunBase& base,
                          std::vector<TextElement>& out) {
    out.clear();
    std::vector<Color32> colors;
    std::vector<int> sizes;
    // Bold and italic are counted and colours and sizes are stacked, each on its own, so tags of
    // different kinds may overlap without nesting properly.
    int bold = 0, italic = 0;
    int charIndex = 0;

    // Sets colour, size and style alone; the innermost open tag wins, and the base applies when
    // none is open.
    const auto current = [&](TextElement& e) {
        e.color = colors.empty() ? base.color : colors.back();
        e.size = sizes.empty() ? base.size : sizes.back();
        FontStyle s = base.style;
        if (bold > 0) s = CombineStyles(s, FontStyle::Bold);
        if (italic > 0) s = CombineStyles(s, FontStyle::Italic);
        e.style = s;
    };

    // Handles the tag at text[pos] == '<'; true when it was markup.
    const auto tryTag = [&](std::size_t pos, std::size_t& next) {
        // Bounds the search, so a '<' with no '>' nearby does not scan the rest of a long text. A
        // '<' at the very end finds nothing and stays text.
        const std::size_t limit = std::min(text.size(), pos + RichTextParser::kMaxTagLength);
        const std::size_t gt = text.substr(0, limit).find('>', pos + 1);
        if (gt == std::string_view::npos) return false;
        const std::string_view inner = text.substr(pos + 1, gt - pos - 1);
        bool ok = true;
        if (inner == "b") {
            ++bold;
        } else if (inner == "/b") {
            // A surplus closing tag is swallowed without effect. If the count went to -1, a
            // following <b> would bring it only to 0 and the text would not be bold.
            bold = std::max(0, bold - 1);
        } else if (inner == "i") {
            ++italic;
        } else if (inner == "/i") {
            italic = std::max(0, italic - 1);
        } else if (inner == "/color") {
            if (!colors.empty()) colors.pop_back();
        } else if (inner == "/size") {
            if (!sizes.empty()) sizes.pop_back();
        } else if (StartsWith(inner, "color=")) {
            const std::optional<Color32> c = ReferenceParseColor(inner.substr(6));
            ok = c.has_value();
            if (ok) colors.push_back(*c);
        } else if (StartsWith(inner, "size=")) {
            const std::optional<float> n = ParseNumber(inner.substr(5), false);
            // Anything below 0.5 would round to size 0.
            ok = n.has_value() && *n >= 0.5f;
            if (ok) {
                sizes.push_back(Font::ClampSize(static_cast<int>(std::lround(std::min(*n, 100000.0f)))));
            }
        } else if (StartsWith(inner, "quad") && (inner.size() == 4 || inner[4] == ' ' || inner[4] == '/')) {
            TextElement e;
            current(e);
            e.kind = TextElement::Kind::Quad;
            // Taken before the tag's own length is added, so a picture sits at the index of its
            // '<'.
            e.charIndex = charIndex;
            ParseQuadAttributes(inner.substr(4), e.size, e);
            out.push_back(e);
        } else {
            ok = false;
        }
        // Nothing has changed at this point for a refused tag. The caller emits its '<' as a
        // character and goes on with the next one, so in "<<b>" the second '<' still opens a tag.
        if (!ok) return false;
        charIndex += CountCodePoints(text.substr(pos, gt + 1 - pos));
        next = gt + 1;
        return true;
    };

    // The run's colour, size and style change only at tags: kept in a
    // template element, renewed after each tag.
    TextElement run;
    current(run);
    for (std::size_t pos = 0; pos < text.size();) {
        const auto b = static_cast<unsigned char>(text[pos]);
        // Testing a single byte is enough, since '<' cannot occur inside a multibyte UTF-8
        // sequence.
        if (richText && b == '<') {
            std::size_t next = pos;
            if (tryTag(pos, next)) {
                pos = next;
                current(run);
                continue;
            }
        }
        TextElement& e = out.emplace_back(run);
        if (b < 0x80) {
            e.ch = b;
            ++pos;
        } else {
            e.ch = utf8::Next(text, pos);
        }
        e.charIndex = charIndex++;
    }
    return charIndex;
}

namespace {

constexpr float kFitSlack = 0.5f;  // tolerance for rounding when comparing against the rectangle
// A tab is as wide as four spaces wherever it stands; it does not align to tab stops.
constexpr int kTabSpaces = 4;

bool IsNewline(const TextElement& e) { return e.kind == TextElement::Kind::Char && e.ch == '\n'; }
bool IsBlank(const TextElement& e) { return e.kind == TextElement::Kind::Char && IsBlankCharacter(e.ch); }

// The enum value is read as a row and a column of three: value 5 is column 2 and row 1, giving
// factors 1 and 0.5. A factor is the share of free space put on the left or at the top.
float HorizontalFactor(Alignment a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
float VerticalFactor(Alignment a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace

// Parsing is repeated for each trial size because untagged elements carry the base size. Sizes
// from tags are absolute, so best fit does not scale them.
void ReferenceTextLayout::ParseAt(std::string_view text, const TextGenerationSettings& s, int size) {
    TextRunBase base;
    base.size = Font::ClampSize(size);
    base.style = s.fontStyle;
    base.color = s.color.ToColor32();
    baseSize_ = base.size;
    codePoints_ = ReferenceParse(text, s.richText, base, elements_);
}

// Fills placed_ with a glyph and an advance per element. The first pass uses what the font already
// holds; only if something is missing are glyphs requested and all entries read again.
void ReferenceTextLayout::ResolveGlyphs(Font& font) {
    const std::size_t n = elements_.size();
    // Every field of every entry is written below: no clearing pass first.
    placed_.resize(n);
    const auto keyOf = [](const TextElement& e) {
        return Font::GlyphKey{e.ch == '\t' ? U' ' : e.ch, e.size, e.style};
    };
    // Pictures and control characters other than tab have no glyph, so their absence must not
    // trigger a request.
    const auto needsGlyph = [](const TextElement& e) {
        return e.kind == TextElement::Kind::Char && (e.ch >= 0x20 || e.ch == '\t');
    };
    const auto advanceOf = [](const TextElement& e, const Placed& p) {
        if (e.kind == TextElement::Kind::Quad) return static_cast<float>(e.size);
        return static_cast<float>(p.glyph.advance * (e.ch == '\t' ? kTabSpaces : 1));
    };
    bool missing = false;
    for (std::size_t i = 0; i < n; ++i) {
        const TextElement& e = elements_[i];
        Placed& p = placed_[i];
        p.x = 0;
        if (!needsGlyph(e) || !font.TryGetGlyph(keyOf(e), p.glyph)) {
            if (needsGlyph(e)) missing = true;
            p.glyph = {};
        }
        p.advance = advanceOf(e, p);
        p.blank = IsBlank(e);
    }
    if (missing) {
        // One batch for the whole text, so an atlas rebuild keeps all of it.
        keys_.clear();
        for (const TextElement& e : elements_) {
            if (needsGlyph(e)) keys_.push_back(keyOf(e));
        }
        font.RequestGlyphs(keys_);
        // Entries found in the first pass are read again as well, since a rebuilt atlas may have
        // moved their regions.
        for (std::size_t i = 0; i < n; ++i) {
            Placed& p = placed_[i];
            p.glyph = {};
            if (needsGlyph(elements_[i])) font.TryGetGlyph(keyOf(elements_[i]), p.glyph);
            p.advance = advanceOf(elements_[i], p);
        }
    }
}

// Appends a line for the elements from begin up to but not including end. Their x values must
// already be relative to the line's start, because the width comes from the last element that is
// not blank, leaving trailing blanks out.
void ReferenceTextLayout::CloseLine(Font& font, int begin, int end, int baseSize) {
    Line line;
    line.begin = begin;
    line.end = end;
    for (int j = end - 1; j >= begin; --j) {
        if (!placed_[static_cast<std::size_t>(j)].blank) {
            line.width = placed_[static_cast<std::size_t>(j)].x + placed_[static_cast<std::size_t>(j)].advance;
            break;
        }
    }
    // Remembers the last size, so a run of equal sizes asks the font once; -1 means that no
    // character has been seen.
    int lastSize = -1, lineHeight = 0, quadAscent = 0;
    FontLineMetrics m;
    const auto take = [&](int size) {
        if (size != lastSize) {
            m = font.GetLineMetrics(size);
            lastSize = size;
        }
        line.ascent = std::max(line.ascent, m.ascent);
        line.descent = std::max(line.descent, m.descent);
        lineHeight = std::max(lineHeight, m.lineHeight);
    };
    for (int j = begin; j < end; ++j) {
        const TextElement& e = elements_[static_cast<std::size_t>(j)];
        if (e.kind == TextElement::Kind::Quad) {
            quadAscent = std::max(quadAscent, e.size);
        } else {
            take(e.size);
        }
    }
    if (lastSize < 0) take(baseSize);  // an empty line, or one holding only pictures
    const int gap = lineHeight - line.ascent - line.descent;
    line.ascent = std::max(line.ascent, quadAscent);
    line.height = line.ascent + line.descent + gap;
    layoutLines_.push_back(line);
}

// Fills each line as far as it goes. lastBreak is the latest index that may start a new line, or
// -1, and x is the pen position within the current line. Glyph advances must be resolved
// beforehand.
void ReferenceTextLayout::BreakLines(Font& font, bool wrap, float maxWidth) {
    layoutLines_.clear();
    const int n = static_cast<int>(elements_.size());
    // Empty text has no lines at all, and so no height.
    if (n == 0) return;
    int lineBegin = 0, lastBreak = -1;
    float x = 0;
    for (int i = 0; i < n; ++i) {
        const TextElement& e = elements_[static_cast<std::size_t>(i)];
        Placed& p = placed_[static_cast<std::size_t>(i)];
        if (IsNewline(e)) {
            p.x = x;
            p.advance = 0;
            // The newline belongs to the line it ends, so that line's height includes the
            // newline's own size.
            CloseLine(font, lineBegin, i + 1, baseSize_);
            lineBegin = i + 1;
            lastBreak = -1;
            x = 0;
            continue;
        }
        // The first element of a line is placed even if it is too wide, so every line takes at
        // least one and the loop moves on.
        if (wrap && i > lineBegin) {
            const TextElement& prev = elements_[static_cast<std::size_t>(i - 1)];
            const bool mark = e.kind == TextElement::Kind::Char && p.advance == 0;  // combining marks stay with their base
            const bool cur = e.kind == TextElement::Kind::Quad || IsWideBreakable(e.ch);
            const bool before = prev.kind == TextElement::Kind::Quad || IsBreakingSpace(prev.ch) ||
                                (prev.kind == TextElement::Kind::Char && IsWideBreakable(prev.ch));
            if (!mark && (cur || before)) lastBreak = i;
            const bool space = e.kind == TextElement::Kind::Char && IsBreakingSpace(e.ch);
            // Breaking spaces may hang over the edge instead of starting a new line.
            if (!space && !mark && x + p.advance > maxWidth + kFitSlack) {
                // Without a break opportunity on this line, a long word is split right before
                // element i.
                const int breakAt = lastBreak > lineBegin ? lastBreak : i;
                CloseLine(font, lineBegin, breakAt, baseSize_);
                // Element i has no x of its own yet, so the pen position stands in for it. With
                // advances of 10 and a width of 45, "ab cd" overflows at d with x = 40: the break
                // goes to c, the shift is 30, c moves to 0 and d follows at 10.
                const float shift = breakAt == i ? x : placed_[static_cast<std::size_t>(breakAt)].x;
                for (int j = breakAt; j < i; ++j) placed_[static_cast<std::size_t>(j)].x -= shift;
                x -= shift;
                lineBegin = breakAt;
                lastBreak = -1;
            }
        }
        p.x = x;
        x += p.advance;
    }
    // Closes the remainder, which is empty after a final newline: "a\n" gives two lines, the
    // second with the height of the base size.
    CloseLine(font, lineBegin, n, baseSize_);
}

// Tops run downwards from 0 as negative values. Spacing scales the step between lines but not the
// last line's height: two lines of 20 at spacing 1.5 have tops 0 and -30 and a total of 50.
void ReferenceTextLayout::StackLines(float lineSpacing) {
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

// Adds up advances rather than using x, so wrapping has no influence and only newlines separate
// lines. Blanks count when something drawn follows them, which lastInk tracks.
float ReferenceTextLayout::UnwrappedWidth() const {
    float widest = 0, x = 0, lastInk = 0;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (IsNewline(elements_[i])) {
            widest = std::max(widest, lastInk);
            x = lastInk = 0;
            continue;
        }
        x += placed_[i].advance;
        if (!placed_[i].blank) lastInk = x;
    }
    return std::max(widest, lastInk);
}

bool ReferenceTextLayout::Fits(const TextGenerationSettings& s) const {
    if (totalHeight_ > s.generationExtents.y + kFitSlack) return false;
    // Without wrapping every line must fit; with it, a lone picture or glyph
    // wider than the rectangle still overflows.
    for (const Line& line : layoutLines_) {
        if (line.width > s.generationExtents.x + kFitSlack) return false;
    }
    return true;
}

// Without a usable font it returns false and leaves no vertices, lines or characters; the
// rectangle and the clamped font size are still set.
bool ReferenceTextLayout::Populate(std::string_view text, const TextGenerationSettings& s) {
    // verts_ keeps its size until Emit sets it: every vertex is then written.
    lines_.clear();
    characters_.clear();
    preferredWidth_ = preferredHeight_ = 0;
    const float width = std::max(0.0f, s.generationExtents.x), height = std::max(0.0f, s.generationExtents.y);
    // Places the pivot at the origin: a width of 100 with pivot 0.5 starts at x = -50.
    rectExtents_ = Rect(-s.pivot.x * width, -s.pivot.y * height, width, height);
    fontSizeUsed_ = Font::ClampSize(s.fontSize);
    if (s.font == nullptr || s.font->faceCount() == 0) {
        // Emit does not run on this path, so old vertices have to be dropped here.
        verts_.clear();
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
        // Stands if no trial fits, so the text is then laid out at the smallest size. The search
        // assumes that every size below a fitting one fits too.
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
    // Needed after the search as well, because the last size tried is not necessarily the best
    // one.
    layoutAt(fontSizeUsed_);
    preferredWidth_ = UnwrappedWidth();
    // Covers all lines, including those that truncation leaves out of the vertices.
    preferredHeight_ = totalHeight_;
    Emit(s, font);
    return true;
}

// Works on a copy of the settings but replaces this object's vertices, lines and characters. With
// best fit on, the width still depends on the given rectangle through the chosen size.
float ReferenceTextLayout::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    Populate(text, s);
    return preferredWidth_;
}

// Horizontal wrapping is kept, because the height depends on how many lines the given width
// produces.
float ReferenceTextLayout::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    Populate(text, s);
    return preferredHeight_;
}

// Writes vertices, line records and character records from the finished layout, so it must follow
// StackLines and the last glyph lookup.
void ReferenceTextLayout::Emit(const TextGenerationSettings& s, const Font& font) {
    const float width = rectExtents_.width, height = rectExtents_.height;
    std::size_t visible = layoutLines_.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        // Keeps whole lines from the top and stops at the first whose bottom edge lies below the
        // rectangle.
        visible = 0;
        while (visible < layoutLines_.size()) {
            const Line& line = layoutLines_[visible];
            if (-line.top + static_cast<float>(line.height) > height + kFitSlack) break;
            ++visible;
        }
    }
    // Measures the visible lines alone, so alignment positions what is shown rather than the full
    // text.
    const float block =
        visible == 0 ? 0.0f : -layoutLines_[visible - 1].top + static_cast<float>(layoutLines_[visible - 1].height);
    const float hf = HorizontalFactor(s.textAnchor), vf = VerticalFactor(s.textAnchor);
    // Whole-pixel origins keep glyph edges on pixel boundaries.
    const float yStart = std::round(rectExtents_.yMax() - (height - block) * vf);
    const float iw = 1.0f / static_cast<float>(font.texture().width());
    const float ih = 1.0f / static_cast<float>(font.texture().height());

    // This count must use the same blank test as the loop below: counting too few would write past
    // the end of verts_, and too many would leave stale vertices in it.
    std::size_t quadCount = 0;
    for (std::size_t k = 0; k < visible; ++k) {
        for (int j = layoutLines_[k].begin; j < layoutLines_[k].end; ++j) {
            if (!placed_[static_cast<std::size_t>(j)].blank) ++quadCount;
        }
    }
    verts_.resize(quadCount * 4);
    UIVertex* out = verts_.data();

    // Also equals the number of entries in characters_, which holds one per source code point and
    // not one per element.
    int nextChar = 0;
    for (std::size_t k = 0; k < visible; ++k) {
        const Line& line = layoutLines_[k];
        const float ox = std::round(rectExtents_.x + (width - line.width) * hf);
        const float top = yStart + line.top;
        const float baseline = top - static_cast<float>(line.ascent);
        UILineInfo info;
        // Markup in front of the line's first element counts as part of this line.
        info.startCharIdx = nextChar;
        info.height = line.height;
        info.topY = top;
        info.leading = static_cast<float>(line.height - line.ascent - line.descent);
        lines_.push_back(info);
        for (int j = line.begin; j < line.end; ++j) {
            const TextElement& e = elements_[static_cast<std::size_t>(j)];
            const Placed& p = placed_[static_cast<std::size_t>(j)];
            const Vector2 cursor(ox + p.x, top);
            // Code points of tags get zero-width entries at the next element's position. For
            // "<b>A</b>" these are indices 0 to 2, and A takes index 3.
            for (; nextChar < e.charIndex; ++nextChar) characters_.push_back({cursor, 0});
            characters_.push_back({cursor, p.advance});
            nextChar = e.charIndex + 1;
            if (p.blank) continue;
            float x0, x1, y0, y1, u0, u1, v0, v1;
            if (e.kind == TextElement::Kind::Quad) {
                // A picture is a square standing on the baseline; its width and height attributes
                // select the part of the texture and do not change its size on screen.
                x0 = cursor.x;
                x1 = x0 + static_cast<float>(e.size);
                y0 = baseline;
                y1 = baseline + static_cast<float>(e.size);
                u0 = e.quadUv.x;
                u1 = e.quadUv.x + e.quadUv.width;
                v0 = e.quadUv.y;
                v1 = e.quadUv.y + e.quadUv.height;
            } else {
                const Font::Glyph& g = p.glyph;
                x0 = cursor.x + static_cast<float>(g.minX);
                x1 = cursor.x + static_cast<float>(g.maxX);
                y0 = baseline + static_cast<float>(g.minY);
                y1 = baseline + static_cast<float>(g.maxY);
                u0 = static_cast<float>(g.region.x) * iw;
                u1 = static_cast<float>(g.region.x + g.region.width) * iw;
                v0 = static_cast<float>(g.region.y) * ih;
                v1 = static_cast<float>(g.region.y + g.region.height) * ih;
            }
            // Corners go top left, top right, bottom right, bottom left; y grows upwards, so y1 is
            // the top edge.
            out[0] = {{x0, y1, 0}, e.color, {u0, v1}};
            out[1] = {{x1, y1, 0}, e.color, {u1, v1}};
            out[2] = {{x1, y0, 0}, e.color, {u1, v0}};
            out[3] = {{x0, y0, 0}, e.color, {u0, v0}};
            out += 4;
        }
    }
    // Adds entries for markup after the last element, such as the four code points of "</b>". When
    // lines were cut off, the records end with the last visible line instead.
    if (visible == layoutLines_.size() && visible > 0) {
        const Line& last = layoutLines_.back();
        const float endX = characters_.empty() ? 0.0f : characters_.back().cursorPos.x + characters_.back().charWidth;
        const Vector2 cursor(endX, yStart + last.top);
        for (; nextChar < codePoints_; ++nextChar) characters_.push_back({cursor, 0});
    }
}

}  // namespace engine::reference
