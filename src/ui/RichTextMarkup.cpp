#include "ui/RichTextMarkup.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "engine/text/Font.h"
#include "engine/text/RichTextParser.h"
#include "ui/Pcre2Pattern.h"
#include "ui/QuadCounter.h"

namespace orv {
namespace {

const Pcre2Pattern& ImagePattern() {
    static const Pcre2Pattern p(RichTextMarkup::REGEX_IMAGE, PCRE2_DOTALL);
    return p;
}
const Pcre2Pattern& UrlPattern() {
    static const Pcre2Pattern p(RichTextMarkup::REGEX_URL);
    return p;
}

// A decimal number as the picture tag writes it (digits, an optional point,
// digits); nullopt for "24%" and the like.
std::optional<float> Decimal(std::string_view s) {
    // Whole numbers of up to nine digits (the usual case) are exact as an
    // integer; the float is the one the general loop below gives.
    if (!s.empty() && s.size() <= 9) {
        std::uint32_t n = 0;
        std::size_t i = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = n * 10 + static_cast<std::uint32_t>(s[i] - '0');
        if (i == s.size()) return static_cast<float>(n);
    }
    double whole = 0, fraction = 0, scale = 1;
    bool point = false, digits = false;
    for (char c : s) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (point) {
                scale /= 10;
                fraction += (c - '0') * scale;
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    return static_cast<float>(whole + fraction);
}

// Whether every byte is below 0x80 (such a text is valid UTF-8), eight at a time.
bool IsAscii(std::string_view s) {
    std::size_t i = 0;
    std::uint64_t bits = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        bits |= word;
    }
    for (; i < s.size(); ++i) bits |= static_cast<unsigned char>(s[i]);
    return (bits & 0x8080808080808080ull) == 0;
}

std::optional<int> Whole(std::string_view s) {
    int v = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Working lists of one Parse, kept between calls so a text costs no
// allocations beyond its result (Parse does not call itself).
struct ParseScratch {
    std::string original;
    Pcre2Pattern::Match match;
    std::vector<std::size_t> linkBegins;
    std::vector<int> frozenQuads;        // per link; -1: counted in the final pass
    std::vector<std::size_t> openLinks;  // links not frozen, begins ascending
    std::vector<std::size_t> imageBegins;
    std::vector<std::size_t> openBegins;
    std::vector<std::size_t> offsets;
    std::vector<int> before;

    static ParseScratch& Get() {
        static thread_local ParseScratch scratch;
        scratch.linkBegins.clear();
        scratch.frozenQuads.clear();
        scratch.openLinks.clear();
        scratch.imageBegins.clear();
        scratch.openBegins.clear();
        scratch.offsets.clear();
        return scratch;
    }
};

}  // namespace

std::string ReplaceOnce(const std::string& s, const std::string& oldValue, const std::string& newValue) {
    const auto at = s.find(oldValue);
    if (at == std::string::npos) return s;
    return s.substr(0, at) + newValue + s.substr(at + oldValue.size());
}

int RichTextMarkup::QuadCount(std::string_view text) { return QuadCounter::Count(text); }

int RichTextMarkup::QuadCountByLayout(std::string_view text) {
    static thread_local std::vector<engine::TextElement> elements;
    engine::RichTextParser::Parse(text, true, engine::TextRunBase{}, elements);
    int quads = 0;
    for (const auto& e : elements)
        if (e.kind == engine::TextElement::Kind::Quad || !engine::IsBlankCharacter(e.ch)) ++quads;
    return quads;
}

RichTextParse RichTextMarkup::Parse(std::string value) {
    RichTextParse out;
    out.text = std::move(value);
    if (out.text.empty()) return out;
    ParseScratch& scratch = ParseScratch::Get();
    std::string& original = scratch.original;
    original.assign(out.text);

    // Links, left to right. The text before a replaced link stays as it was,
    // except for the four bytes before it: a shown text that starts with
    // "url=" completes a "<" there into a new tag. So the search goes on four
    // bytes before the replacement, and a link found that far back freezes
    // the quad counts of the links it starts before, counted on the text
    // they were found in. Every other link is counted on the final text in
    // one pass (the text before it never changes again).
    Pcre2Pattern::Match& m = scratch.match;
    std::size_t from = 0;
    auto& linkBegins = scratch.linkBegins;
    auto& frozenQuads = scratch.frozenQuads;
    auto& openLinks = scratch.openLinks;
    // PCRE2's own UTF-8 check costs more than the searches; an ASCII text needs none.
    bool utfChecked = IsAscii(out.text);
    for (;;) {
        const auto status = UrlPattern().Find(out.text, from, m, utfChecked);
        utfChecked = true;  // replacements cut at character boundaries keep it valid
        if (status == Pcre2Pattern::Status::NotFound) break;
        if (status != Pcre2Pattern::Status::Found) {
            out = RichTextParse{original, {}, {}, true, std::nullopt};
            return out;
        }
        while (!openLinks.empty() && linkBegins[openLinks.back()] > m.begin) {
            const std::size_t k = openLinks.back();
            openLinks.pop_back();
            frozenQuads[k] = QuadCount(std::string_view(out.text).substr(0, linkBegins[k]));
        }
        if (out.urls.empty()) out.urls.reserve(4);
        UrlInfo url;
        url.index = static_cast<int>(out.urls.size());
        url.urlText = std::string(m.Group(out.text, 0));
        url.showText = std::string(m.Group(out.text, 1));
        url.endIndex = QuadCount(url.showText);  // the shown quads for now; made an index below
        out.text.replace(m.begin, m.end - m.begin, url.showText);
        from = m.begin < 4 ? 0 : m.begin - 4;
        while (from > 0 && (static_cast<unsigned char>(out.text[from]) & 0xC0) == 0x80) --from;  // a character's start
        openLinks.push_back(out.urls.size());
        linkBegins.push_back(m.begin);
        frozenQuads.push_back(-1);
        out.urls.push_back(std::move(url));
    }

    from = 0;
    auto& imageBegins = scratch.imageBegins;
    for (;;) {
        const auto status = ImagePattern().Find(out.text, from, m, true);
        if (status == Pcre2Pattern::Status::NotFound) break;
        if (status != Pcre2Pattern::Status::Found) {
            out = RichTextParse{original, {}, {}, true, std::nullopt};
            return out;
        }
        const auto width = Decimal(m.Group(out.text, 2));
        const auto height = Decimal(m.Group(out.text, 3));
        const auto count = Whole(m.Group(out.text, 4));
        const auto offset = Decimal(m.Group(out.text, 5));
        if (!width || !height || !count || !offset) {
            out.error = "picture tag " + std::string(out.text, m.begin, m.end - m.begin) + ": size, h, c or o is not a number";
            break;
        }
        if (out.images.empty()) out.images.reserve(4);
        RichImageInfo image;
        image.atlasName = std::string(m.Group(out.text, 0));
        image.spriteName = std::string(m.Group(out.text, 1));
        // Sizes as the layout clamps the placeholder's (1..512); the offset as far.
        const auto size = [](float v) {
            return std::clamp(v, static_cast<float>(engine::Font::kMinSize), static_cast<float>(engine::Font::kMaxSize));
        };
        image.width = size(*width);
        image.height = size(*height);
        image.count = *count;
        image.offSetY = std::min(*offset, static_cast<float>(engine::Font::kMaxSize));
        imageBegins.push_back(m.begin);
        out.images.push_back(std::move(image));
        from = m.end;
    }

    // One pass over the final text for both lists. The begins of the links
    // not frozen can repeat (a shown text that starts another link) but never
    // go back, so both lists are ascending; merged, they stay so.
    auto& openBegins = scratch.openBegins;
    for (std::size_t k : openLinks) openBegins.push_back(linkBegins[k]);
    auto& offsets = scratch.offsets;
    std::merge(openBegins.begin(), openBegins.end(), imageBegins.begin(), imageBegins.end(), std::back_inserter(offsets));
    auto& before = scratch.before;
    before.assign(offsets.size(), 0);
    if (!offsets.empty()) QuadCounter::Count(out.text, offsets.data(), before.data(), offsets.size());
    const auto quadsAt = [&](std::size_t offset) {
        return before[static_cast<std::size_t>(std::lower_bound(offsets.begin(), offsets.end(), offset) - offsets.begin())];
    };
    for (std::size_t k = 0; k < out.urls.size(); ++k) {
        const int shown = out.urls[k].endIndex;
        const int quads = frozenQuads[k] >= 0 ? frozenQuads[k] : quadsAt(linkBegins[k]);
        out.urls[k].startIndex = 4 * quads;
        out.urls[k].endIndex = 4 * (quads + shown) - 1;
    }
    for (std::size_t k = 0; k < out.images.size(); ++k) out.images[k].vertexIndex = 4 * quadsAt(imageBegins[k]);
    return out;
}

}  // namespace orv
