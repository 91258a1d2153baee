#include "engine/text/TextGenerator.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kFitSlack = 0.5f;  // tolerance for rounding when comparing against the rectangle
constexpr int kTabSpaces = 4;

bool IsNewline(const TextElement& e) { return e.kind == TextElement::Kind::Char && e.ch == '\n'; }
bool IsBlank(const TextElement& e) { return e.kind == TextElement::Kind::Char && IsBlankCharacter(e.ch); }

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

void TextGenerator::ResolveGlyphs(Font& font) {
    const std::size_t n = elements_.size();
    // Every field of every entry is written below: no clearing pass first.
    placed_.resize(n);
    const auto keyOf = [](const TextElement& e) {
        return Font::GlyphKey{e.ch == '\t' ? U' ' : e.ch, e.size, e.style};
    };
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
        for (std::size_t i = 0; i < n; ++i) {
            Placed& p = placed_[i];
            p.glyph = {};
            if (needsGlyph(elements_[i])) font.TryGetGlyph(keyOf(elements_[i]), p.glyph);
            p.advance = advanceOf(elements_[i], p);
        }
    }
}

void TextGenerator::CloseLine(Font& font, int begin, int end, int baseSize) {
    Line line;
    line.begin = begin;
    line.end = end;
    for (int j = end - 1; j >= begin; --j) {
        if (!placed_[static_cast<std::size_t>(j)].blank) {
            line.width = placed_[static_cast<std::size_t>(j)].x + placed_[static_cast<std::size_t>(j)].advance;
            break;
        }
    }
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

void TextGenerator::BreakLines(Font& font, bool wrap, float maxWidth) {
    layoutLines_.clear();
    const int n = static_cast<int>(elements_.size());
    if (n == 0) return;
    int lineBegin = 0, lastBreak = -1;
    float x = 0;
    for (int i = 0; i < n; ++i) {
        const TextElement& e = elements_[static_cast<std::size_t>(i)];
        Placed& p = placed_[static_cast<std::size_t>(i)];
        if (IsNewline(e)) {
            p.x = x;
            p.advance = 0;
            CloseLine(font, lineBegin, i + 1, baseSize_);
            lineBegin = i + 1;
            lastBreak = -1;
            x = 0;
            continue;
        }
        if (wrap && i > lineBegin) {
            const TextElement& prev = elements_[static_cast<std::size_t>(i - 1)];
            const bool mark = e.kind == TextElement::Kind::Char && p.advance == 0;  // combining marks stay with their base
            const bool cur = e.kind == TextElement::Kind::Quad || IsWideBreakable(e.ch);
            const bool before = prev.kind == TextElement::Kind::Quad || IsBreakingSpace(prev.ch) ||
                                (prev.kind == TextElement::Kind::Char && IsWideBreakable(prev.ch));
            if (!mark && (cur || before)) lastBreak = i;
            const bool space = e.kind == TextElement::Kind::Char && IsBreakingSpace(e.ch);
            if (!space && !mark && x + p.advance > maxWidth + kFitSlack) {
                const int breakAt = lastBreak > lineBegin ? lastBreak : i;
                CloseLine(font, lineBegin, breakAt, baseSize_);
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

float TextGenerator::UnwrappedWidth() const {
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
    // verts_ keeps its size until Emit sets it: every vertex is then written.
    lines_.clear();
    characters_.clear();
    preferredWidth_ = preferredHeight_ = 0;
    const float width = std::max(0.0f, s.generationExtents.x), height = std::max(0.0f, s.generationExtents.y);
    rectExtents_ = Rect(-s.pivot.x * width, -s.pivot.y * height, width, height);
    fontSizeUsed_ = Font::ClampSize(s.fontSize);
    if (s.font == nullptr || s.font->faceCount() == 0) {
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
    preferredWidth_ = UnwrappedWidth();
    preferredHeight_ = totalHeight_;
    Emit(s, font);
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

void TextGenerator::Emit(const TextGenerationSettings& s, const Font& font) {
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
    const float iw = 1.0f / static_cast<float>(font.texture().width());
    const float ih = 1.0f / static_cast<float>(font.texture().height());

    std::size_t quadCount = 0;
    for (std::size_t k = 0; k < visible; ++k) {
        for (int j = layoutLines_[k].begin; j < layoutLines_[k].end; ++j) {
            if (!placed_[static_cast<std::size_t>(j)].blank) ++quadCount;
        }
    }
    verts_.resize(quadCount * 4);
    UIVertex* out = verts_.data();

    int nextChar = 0;
    for (std::size_t k = 0; k < visible; ++k) {
        const Line& line = layoutLines_[k];
        const float ox = std::round(rectExtents_.x + (width - line.width) * hf);
        const float top = yStart + line.top;
        const float baseline = top - static_cast<float>(line.ascent);
        UILineInfo info;
        info.startCharIdx = nextChar;
        info.height = line.height;
        info.topY = top;
        info.leading = static_cast<float>(line.height - line.ascent - line.descent);
        lines_.push_back(info);
        for (int j = line.begin; j < line.end; ++j) {
            const TextElement& e = elements_[static_cast<std::size_t>(j)];
            const Placed& p = placed_[static_cast<std::size_t>(j)];
            const Vector2 cursor(ox + p.x, top);
            for (; nextChar < e.charIndex; ++nextChar) characters_.push_back({cursor, 0});
            characters_.push_back({cursor, p.advance});
            nextChar = e.charIndex + 1;
            if (p.blank) continue;
            float x0, x1, y0, y1, u0, u1, v0, v1;
            if (e.kind == TextElement::Kind::Quad) {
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
            out[0] = {{x0, y1, 0}, e.color, {u0, v1}};
            out[1] = {{x1, y1, 0}, e.color, {u1, v1}};
            out[2] = {{x1, y0, 0}, e.color, {u1, v0}};
            out[3] = {{x0, y0, 0}, e.color, {u0, v0}};
            out += 4;
        }
    }
    if (visible == layoutLines_.size() && visible > 0) {
        const Line& last = layoutLines_.back();
        const float endX = characters_.empty() ? 0.0f : characters_.back().cursorPos.x + characters_.back().charWidth;
        const Vector2 cursor(endX, yStart + last.top);
        for (; nextChar < codePoints_; ++nextChar) characters_.push_back({cursor, 0});
    }
}

}  // namespace engine
