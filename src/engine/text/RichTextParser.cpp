#include "engine/text/RichTextParser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/text/Font.h"
#include "engine/text/Utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgba;
};

constexpr std::array<NamedColor, 24> kNamedColors{{
    {"aqua", 0x00ffffff},   {"black", 0x000000ff},   {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},   {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},  {"green", 0x008000ff},
    {"grey", 0x808080ff},   {"gray", 0x808080ff},    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff}, {"navy", 0x000080ff},      {"olive", 0x808000ff},
    {"orange", 0xffa500ff}, {"purple", 0x800080ff},  {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},   {"white", 0xffffffff},   {"yellow", 0xffff00ff},    {"pink", 0xffc0cbff},
}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return true;
}

// The value of each hex digit, -1 for other bytes.
constexpr auto kHexValues = [] {
    std::array<std::int8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    }
    return table;
}();
inline int HexDigit(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

inline std::string_view Unquote(std::string_view v) {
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
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || !std::isfinite(value) || value < 0) return std::nullopt;
    if (!allowSuffix && end != v.data() + v.size()) return std::nullopt;
    return value;
}

inline bool StartsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && std::memcmp(s.data(), p.data(), p.size()) == 0;
}

// Where byte c is in text[from, to); npos when not there. Tags and the text
// between them are short: 16 bytes are looked at in one compare (ending at
// to when fewer are left, when the text has 16 before to), the rest by memchr.
inline std::size_t FindByte(std::string_view text, char c, std::size_t from, std::size_t to) {
    if (from >= to) return std::string_view::npos;
#if defined(__SSE2__)
    const std::size_t n = to - from;
    const auto match = [c](const char* at) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
    };
    if (n >= 16) {
        const unsigned m = match(text.data() + from);
        if (m != 0) return from + static_cast<std::size_t>(__builtin_ctz(m));
        from += 16;
        if (from >= to) return std::string_view::npos;
    } else if (to >= 16) {
        const unsigned m = match(text.data() + to - 16) >> (16 - n);  // the bytes before from shifted out
        return m != 0 ? from + static_cast<std::size_t>(__builtin_ctz(m)) : std::string_view::npos;
    }
#endif
    const void* at = std::memchr(text.data() + from, c, to - from);
    return at == nullptr ? std::string_view::npos : static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
}

// Whether every byte of s is ASCII, eight at a time.
inline bool AllAscii(const char* s, std::size_t n) {
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s + i, 8);
        high |= word;
    }
    if (n >= 8 && i < n) {
        std::uint64_t word;  // the last eight, overlapping what was read
        std::memcpy(&word, s + n - 8, 8);
        high |= word;
    } else {
        for (; i < n; ++i) high |= static_cast<unsigned char>(s[i]);
    }
    return (high & 0x8080808080808080ull) == 0;
}

// Size and uv attributes of <quad ...>; other attributes belong to whoever
// draws the picture and are skipped here.
void ParseQuadAttributes(std::string_view attrs, int defaultSize, int& size, Rect& uv) {
    size = defaultSize;
    std::size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && (attrs[i] == ' ' || attrs[i] == '\t' || attrs[i] == '/')) ++i;
        const std::size_t start = i;
        while (i < attrs.size() && attrs[i] != ' ' && attrs[i] != '\t') ++i;
        const std::string_view token = attrs.substr(start, i - start);
        const std::size_t eq = token.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view name = token.substr(0, eq), value = token.substr(eq + 1);
        const std::optional<float> n = ParseNumber(value, true);
        if (!n) continue;
        if (name == "size") {
            size = Font::ClampSize(static_cast<int>(std::lround(std::min(*n, 100000.0f))));
        } else if (name == "x") {
            uv.x = *n;
        } else if (name == "y") {
            uv.y = *n;
        } else if (name == "width") {
            uv.width = *n;
        } else if (name == "height") {
            uv.height = *n;
        }
    }
}

// The values of open tags. Texts nest a tag or two: kept inline while short,
// where a vector would cost an allocation per text.
template <typename T, std::size_t N>
class TagStack {
public:
    bool empty() const { return size_ == 0; }
    const T& back() const { return size_ <= N ? inline_[size_ - 1] : spill_.back(); }
    void push_back(const T& value) {
        if (size_ < N) {
            inline_[size_] = value;
        } else {
            spill_.push_back(value);
        }
        ++size_;
    }
    void pop_back() {
        if (size_ > N) spill_.pop_back();
        --size_;
    }

private:
    std::array<T, N> inline_{};
    std::vector<T> spill_;
    std::size_t size_ = 0;
};

int CountCodePoints(std::string_view s) {
    int n = 0;
    for (std::size_t pos = 0; pos < s.size(); ++n) {
        if (static_cast<unsigned char>(s[pos]) < 0x80) {
            ++pos;  // tags are nearly always ASCII
        } else {
            utf8::Next(s, pos);
        }
    }
    return n;
}

// "#rrggbb", "#rrggbbaa" or a colour name as 0xRRGGBBAA; false for
// anything else.
inline bool ParseColorBits(std::string_view value, std::uint32_t& rgba) {
    value = Unquote(value);
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Gathered in a register: bytes stored one by one and read back as
        // one word would stall the read.
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return false;
            bits = bits << 8 | static_cast<std::uint32_t>(hi * 16 + lo);
        }
        rgba = hex.size() == 6 ? bits << 8 | 0xffu : bits;  // opaque without alpha
        return true;
    }
    for (const NamedColor& n : kNamedColors) {
        if (EqualsIgnoreCase(value, n.name)) {
            rgba = n.rgba;
            return true;
        }
    }
    return false;
}

// The colour of 0xRRGGBBAA, made as one word (r first in memory).
inline Color32 ColorFromBits(std::uint32_t rgba) {
    static_assert(sizeof(Color32) == 4 && std::is_trivially_copyable_v<Color32>);
    const std::uint32_t inMemoryOrder = std::endian::native == std::endian::little
                                            ? (rgba >> 24) | ((rgba >> 8) & 0xff00u) | ((rgba << 8) & 0xff0000u) | (rgba << 24)
                                            : rgba;
    return std::bit_cast<Color32>(inMemoryOrder);
}

}  // namespace

std::optional<Color32> RichTextParser::ParseColor(std::string_view value) {
    std::uint32_t rgba = 0;
    if (!ParseColorBits(value, rgba)) return std::nullopt;
    return ColorFromBits(rgba);
}

int RichTextParser::ParseRuns(std::string_view text, bool richText, const TextRunBase& base,
                              std::vector<TextRun>& out) {
    out.clear();
    TagStack<Color32, 8> colors;
    TagStack<int, 8> sizes;
    int bold = 0, italic = 0;
    int charIndex = 0;
    int elements = 0;

    // The run's colour, size and style change only at tags: renewed after
    // each tag. Kept apart and stored field by field into each run (a
    // template run copied whole would be read back right after its fields
    // were stored one by one, which stalls the read).
    Color32 lookColor;
    int lookSize = 0;
    FontStyle lookStyle = FontStyle::Normal;
    const auto renew = [&] {
        lookColor = colors.empty() ? base.color : colors.back();
        lookSize = sizes.empty() ? base.size : sizes.back();
        FontStyle s = base.style;
        if (bold > 0) s = CombineStyles(s, FontStyle::Bold);
        if (italic > 0) s = CombineStyles(s, FontStyle::Italic);
        lookStyle = s;
    };
    const auto newRun = [&](TextElement::Kind kind) -> TextRun& {
        TextRun& run = out.emplace_back();
        run.kind = kind;
        run.style = lookStyle;
        run.color = lookColor;
        run.size = lookSize;
        return run;
    };

    // Handles the tag at text[pos] == '<'; true when it was markup.
    const auto tryTag = [&](std::size_t pos, std::size_t& next) {
        const std::size_t gt = FindByte(text, '>', pos + 1, std::min(text.size(), pos + kMaxTagLength));
        if (gt == std::string_view::npos) return false;
        const std::string_view inner = text.substr(pos + 1, gt - pos - 1);
        if (inner.empty()) return false;
        // Every tag but a picture's is ASCII once accepted (names, hex
        // digits, numbers, quotes): its bytes are its code points.
        bool ascii = true;
        // Told apart by the first byte: no tag name is the start of another
        // of a different first byte.
        switch (inner[0]) {
        case 'b':
            if (inner.size() != 1) return false;
            ++bold;
            break;
        case 'i':
            if (inner.size() != 1) return false;
            ++italic;
            break;
        case '/':
            if (inner == "/b") {
                bold = std::max(0, bold - 1);
            } else if (inner == "/i") {
                italic = std::max(0, italic - 1);
            } else if (inner == "/color") {
                if (!colors.empty()) colors.pop_back();
            } else if (inner == "/size") {
                if (!sizes.empty()) sizes.pop_back();
            } else {
                return false;
            }
            break;
        case 'c': {
            if (!StartsWith(inner, "color=")) return false;
            std::uint32_t rgba = 0;
            if (!ParseColorBits(inner.substr(6), rgba)) return false;
            colors.push_back(ColorFromBits(rgba));
            break;
        }
        case 's': {
            if (!StartsWith(inner, "size=")) return false;
            const std::optional<float> n = ParseNumber(inner.substr(5), false);
            if (!n || *n < 0.5f) return false;
            sizes.push_back(Font::ClampSize(static_cast<int>(std::lround(std::min(*n, 100000.0f)))));
            break;
        }
        case 'q': {
            if (!StartsWith(inner, "quad") || !(inner.size() == 4 || inner[4] == ' ' || inner[4] == '/')) return false;
            TextRun& q = newRun(TextElement::Kind::Quad);
            q.charIndex = charIndex;
            q.count = 1;
            q.first = elements++;
            q.begin = q.end = static_cast<std::uint32_t>(pos);
            ParseQuadAttributes(inner.substr(4), lookSize, q.size, q.quadUv);
            ascii = false;  // attributes for whoever draws it may hold any text
            break;
        }
        default:
            return false;
        }
        const std::string_view tag = text.substr(pos, gt + 1 - pos);
        charIndex += ascii ? static_cast<int>(tag.size()) : CountCodePoints(tag);
        next = gt + 1;
        return true;
    };

    renew();
    const std::size_t size = text.size();
    const char* const bytes = text.data();
    std::size_t pos = 0;
    while (pos < size) {
        if (richText && bytes[pos] == '<') {
            std::size_t next = pos;
            if (tryTag(pos, next)) {
                pos = next;
                renew();
                continue;
            }
        }
        // Plain characters up to the next '<' (never part of a UTF-8
        // sequence): one run.
        std::size_t end = size;
        if (richText) end = std::min(size, FindByte(text, '<', pos + 1, size));
        int count = 0;
        std::size_t at = pos;
        if (AllAscii(bytes + pos, end - pos)) {
            count = static_cast<int>(end - pos);  // one code point per byte
            at = end;
        }
        while (at < end) {
            if (static_cast<unsigned char>(bytes[at]) < 0x80) {
                ++at;
            } else {
                utf8::Next(text, at);
            }
            ++count;
        }
        TextRun& run = newRun(TextElement::Kind::Char);
        run.charIndex = charIndex;
        run.count = count;
        run.first = elements;
        elements += count;
        run.begin = static_cast<std::uint32_t>(pos);
        run.end = static_cast<std::uint32_t>(at);
        charIndex += count;
        pos = at;
    }
    return charIndex;
}

int RichTextParser::Parse(std::string_view text, bool richText, const TextRunBase& base,
                          std::vector<TextElement>& out) {
    static thread_local std::vector<TextRun> runs;
    const int codePoints = ParseRuns(text, richText, base, runs);
    std::size_t n = 0;
    for (const TextRun& run : runs) n += static_cast<std::size_t>(run.count);
    out.resize(n);
    TextElement* e = out.data();
    for (const TextRun& run : runs) {
        TextElement look;
        look.kind = run.kind;
        look.style = run.style;
        look.color = run.color;
        look.size = run.size;
        look.charIndex = run.charIndex;
        if (run.kind == TextElement::Kind::Quad) {
            look.quadUv = run.quadUv;
            *e++ = look;
            continue;
        }
        for (std::size_t at = run.begin; at < run.end; ++look.charIndex) {
            look.ch = utf8::Next(text, at);
            *e++ = look;
        }
    }
    return codePoints;
}

}  // namespace engine
