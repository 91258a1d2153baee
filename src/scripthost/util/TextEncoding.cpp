/*
 * Converts between UTF-8 and numbered code pages with iconv, and trims Unicode white space from
 * UTF-8 text. FromCodePage picks the iconv name, then GetBytes and GetString hand the work to
 * Convert, which opens its own converter on each call. Bad input does not raise: it is replaced
 * and the conversion goes on. Only an unknown code page or a pair iconv cannot open gives an
 * EncodingError.
 */
#include "scripthost/util/TextEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace orv {

namespace {

// Null marks a code page outside this table, which FromCodePage turns into an error. The UTF-16
// and UTF-32 names spell out the byte order so that it is not left to iconv.
const char* IconvNameOf(int codePage) {
    switch (codePage) {
        case 65001: return "UTF-8";
        case 1200: return "UTF-16LE";
        case 1201: return "UTF-16BE";
        case 12000: return "UTF-32LE";
        case 12001: return "UTF-32BE";
        case 20127: return "ASCII";
        case 28591: return "ISO-8859-1";
        case 874: return "CP874";
        case 932: return "CP932";
        case 936: return "CP936";
        case 949: return "CP949";
        case 950: return "CP950";
        case 1250: return "CP1250";
        case 1251: return "CP1251";
        case 1252: return "CP1252";
        case 54936: return "GB18030";
        default: return nullptr;
    }
}

// Lets a unique_ptr close the converter on every way out of Convert, including an exception while
// the output grows.
struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};

// Length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
std::size_t Utf8SequenceLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Converts `input`; on an invalid or unconvertible sequence, appends
// `replacement` (already in the target encoding) and skips one input unit
// (for UTF-8 input, skipUnit 0 means one whole character).
std::string Convert(const std::string& to, const std::string& from, std::string_view input,
                    std::string_view replacement, std::size_t skipUnit) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) throw EncodingError("cannot convert from " + from + " to " + to);
    std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser> guard(cd);
    std::string out;
    out.reserve(input.size() * 2 + 8);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        // Moves the input and output positions past whatever it managed to convert, even when it
        // fails, so the good text before a bad sequence is appended before the error is looked at.
        const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (result != static_cast<std::size_t>(-1)) continue;
        // The buffer was full. The next round starts with an empty one and resumes at the first
        // unread byte.
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: replace and move on.
        out.append(replacement);
        // Skipping the whole character gives one replacement for each: "é" sent to ASCII is two
        // bytes in UTF-8 but yields a single "?".
        const std::size_t unit = skipUnit ? skipUnit : Utf8SequenceLength(static_cast<unsigned char>(*in));
        // A sequence cut off at the end may claim more bytes than are left; without the limit
        // inLeft would wrap around.
        const std::size_t skip = std::min(unit, inLeft);
        in += skip;
        inLeft -= skip;
    }
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);  // flush shift state
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    return out;
}

bool IsUnicodeSpace(std::uint32_t cp) {
    // The no-break space U+00A0 and the ideographic space U+3000 count as white space; the
    // zero-width space U+200B does not.
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

// Decodes the code point at s[i] and its length; invalid bytes count as one
// non-space unit.
std::pair<std::uint32_t, std::size_t> DecodeAt(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<std::uint8_t>(s[i]);
    if (b0 < 0x80) return {b0, 1};
    const std::size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
    // A stray or cut-off byte still has length 1, so the loops in TrimWhiteSpace always advance.
    if (n == 1 || i + n > s.size()) return {0xFFFD, 1};
    // The mask leaves the payload bits of the lead byte, and each following byte adds six. E3 80
    // 80 has length 3 and starts with 3, ending as U+3000.
    std::uint32_t cp = b0 & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<std::uint8_t>(s[i + k]) & 0x3F);
    return {cp, n};
}

}  // namespace

TextEncoding TextEncoding::FromCodePage(int codePage) {
    const char* name = IconvNameOf(codePage);
    if (!name) throw EncodingError("No data is available for encoding " + std::to_string(codePage) + ".");
    return TextEncoding(codePage, name);
}

std::string TextEncoding::GetBytes(std::string_view utf8) const {
    // UTF-8 is returned unchanged, so invalid bytes in it are not replaced.
    if (codePage_ == 65001) return std::string(utf8);
    // The replacement has to be in the target encoding already: in UTF-16LE the question mark is
    // the two bytes 3F 00, and a single byte would misalign all that follows.
    const std::string question = Convert(iconvName_, "UTF-8", "?", "", 1);
    return Convert(iconvName_, "UTF-8", utf8, question, 0);
}

std::string TextEncoding::GetString(std::string_view bytes) const {
    const bool utf16 = codePage_ == 1200 || codePage_ == 1201, utf32 = codePage_ == 12000 || codePage_ == 12001;
    // Bad input is skipped by whole code units, which keeps the reading of UTF-16 and UTF-32
    // aligned.
    const std::size_t unit = utf16 ? 2 : (utf32 ? 4 : 1);
    // Unicode encodings decode bad input to U+FFFD, code pages to '?'.
    const bool unicode = utf16 || utf32 || codePage_ == 65001;
    return Convert("UTF-8", iconvName_, bytes, unicode ? "\xEF\xBF\xBD" : "?", unit);
}

std::string TrimWhiteSpace(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        const auto [cp, n] = DecodeAt(s, begin);
        if (!IsUnicodeSpace(cp)) break;
        begin += n;
    }
    // The end is found by going forward, since characters vary in length, and moves only past
    // characters that are not spaces. For " a b " begin is 1 and end stops at 4, giving "a b".
    // Blank input leaves both equal and gives an empty string.
    std::size_t end = begin;
    for (std::size_t i = begin; i < s.size();) {
        const auto [cp, n] = DecodeAt(s, i);
        i += n;
        if (!IsUnicodeSpace(cp)) end = i;
    }
    return std::string(s.substr(begin, end - begin));
}

}  // namespace orv
