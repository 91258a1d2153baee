/*
 * Counts the quads a rich text draws without laying it out. Count walks the text once, asks TagAt
 * about each '<', skips real markup and counts visible characters and pictures. On the way it
 * notes how many quads come before each requested offset.
 */
#include "ui/QuadCounter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/text/RichTextParser.h"
#include "engine/text/Utf8.h"

namespace orv {
namespace {

std::string_view Unquote(std::string_view v) {
    // The length check keeps a lone quote mark from being taken for both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// A <size=n> value the layout accepts: a whole fixed-format number >= 0.5.
bool SizeValue(std::string_view v) {
    v = Unquote(v);
    float value = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::fixed);
    // The number has to use up the whole value: "12" passes, while "12px", "1e3" and "0.4" make
    // the tag plain text.
    return ec == std::errc() && std::isfinite(value) && value >= 0.5f && end == v.data() + v.size();
}

// The tag at text[pos] == '<' as the layout reads it: false when it is not
// markup (the '<' is then a character); else next is past its '>' and
// quads what it draws (1 for a picture).
bool TagAt(std::string_view text, std::size_t pos, std::size_t& next, int& quads) {
    // The search for '>' stops at the longest tag length, so an unclosed '<' does not scan the
    // rest of the text.
    const std::size_t limit = std::min(text.size(), pos + engine::RichTextParser::kMaxTagLength);
    const std::size_t gt = text.substr(0, limit).find('>', pos + 1);
    if (gt == std::string_view::npos) return false;
    const std::string_view inner = text.substr(pos + 1, gt - pos - 1);
    quads = 0;
    bool ok = true;
    if (inner == "b" || inner == "/b" || inner == "i" || inner == "/i" || inner == "/color" || inner == "/size") {
    } else if (StartsWith(inner, "color=")) {
        ok = engine::RichTextParser::ParseColor(inner.substr(6)).has_value();
    } else if (StartsWith(inner, "size=")) {
        ok = SizeValue(inner.substr(5));
    } else if (StartsWith(inner, "quad") && (inner.size() == 4 || inner[4] == ' ' || inner[4] == '/')) {
        // The character after "quad" is checked so that a longer word such as "quadrant" is not
        // taken for a picture.
        quads = 1;
    } else {
        ok = false;
    }
    if (ok) next = gt + 1;
    return ok;
}

}  // namespace

// Offsets have to be in ascending order, as one index moves through them. One inside a tag or a
// multi-byte character gets the count after it: in "a<b>c", offsets 1, 2 and 4 all give 1, and 5
// gives 2.
int QuadCounter::Count(std::string_view text, const std::size_t* offsets, int* quadsBefore, std::size_t count) {
    int quads = 0;
    std::size_t k = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        while (k < count && offsets[k] <= pos) quadsBefore[k++] = quads;
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c == '<') {
            std::size_t next = pos;
            int tagQuads = 0;
            if (TagAt(text, pos, next, tagQuads)) {
                quads += tagQuads;
                pos = next;
                continue;
            }
        }
        if (c < 0x80) {
            // Control characters, the space and DEL draw nothing.
            quads += (c < 0x20 || c == ' ' || c == 0x7F) ? 0 : 1;
            ++pos;
        } else {
            quads += engine::IsBlankCharacter(engine::utf8::Next(text, pos)) ? 0 : 1;
        }
    }
    while (k < count) quadsBefore[k++] = quads;
    // Offsets at or past the end of the text have just been given the full total.
    return quads;
}

}  // namespace orv
