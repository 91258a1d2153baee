// UTF-8 validation and byte-order-mark decoding for the crypt functions.
#include <cstdint>
#include <string>
#include <string_view>

#include "boot/CryptUtils.h"

namespace orv::text {

namespace {

// U+FFFD, the replacement character, as its three UTF-8 bytes.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Writes one code point in the shortest UTF-8 form. U+20AC takes the three-byte branch: 0xE0 |
// 0x2, 0x80 | 0x02, 0x80 | 0x2C, giving E2 82 AC. Surrogates and values above 0x10FFFF have no
// UTF-8 form and become the replacement.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out += kReplacement;
    } else if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the valid UTF-8 sequence at s[i], or 0 when it is invalid.
std::size_t ValidSequenceLength(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[i + k]); };
    // Checks the bound before reading, so b(1) to b(3) are read only after cont has confirmed that
    // the byte exists.
    const auto cont = [&](std::size_t k) { return i + k < s.size() && (b(k) & 0xC0) == 0x80; };
    const std::uint8_t lead = b(0);
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return cont(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (lead == 0xE0 && b(1) < 0xA0) return 0;  // overlong
        if (lead == 0xED && b(1) > 0x9F) return 0;  // surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (lead == 0xF0 && b(1) < 0x90) return 0;  // overlong
        if (lead == 0xF4 && b(1) > 0x8F) return 0;  // beyond U+10FFFF
        return 4;
    }
    // Stray continuation bytes 80..BF, the overlong leads C0 and C1, and F5..FF end here.
    return 0;
}

std::string DecodeUtf16(std::string_view s, bool bigEndian) {
    std::string out;
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<std::uint8_t>(s[i]), b = static_cast<std::uint8_t>(s[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    std::size_t i = 0;
    for (; i + 1 < s.size(); i += 2) {
        std::uint32_t u = unit(i);
        // The bound i + 3 ensures that a whole second unit is there. If that unit is no low
        // surrogate, only the first is replaced and the second is decoded on its own in the next
        // round.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2
                // below skips the low unit already used.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, u);  // lone surrogates become U+FFFD
    }
    if (i < s.size()) out += kReplacement;  // odd trailing byte
    return out;
}

std::string DecodeUtf32(std::string_view s, bool bigEndian) {
    std::string out;
    std::size_t i = 0;
    for (; i + 3 < s.size(); i += 4) {
        std::uint32_t cp = 0;
        for (int k = 0; k < 4; ++k) {
            // Takes the most significant byte first in either order: little-endian input is read
            // from s[i + 3] down to s[i].
            const std::uint32_t byte = static_cast<std::uint8_t>(s[i + (bigEndian ? k : 3 - k)]);
            cp = cp << 8 | byte;
        }
        AppendUtf8(out, cp);
    }
    // One to three leftover bytes give a single replacement.
    if (i < s.size()) out += kReplacement;
    return out;
}

// substr shortens the range when s is shorter than the prefix, so short input compares unequal
// instead of throwing.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string SanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = ValidSequenceLength(bytes, i);
        if (n == 0) {
            out += kReplacement;
            // Advances by one byte only, so valid text after a broken lead survives: E2 41 becomes
            // U+FFFD and then 'A'.
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string DecodeWithByteOrderMark(std::string_view bytes) {
    using namespace std::string_view_literals;
    // The UTF-32 marks are tested first because FF FE 00 00 also begins with the UTF-16 mark FF
    // FE. The sv suffix keeps the zero bytes; as a plain C string this prefix would be empty and
    // match every input.
    if (StartsWith(bytes, "\x00\x00\xFE\xFF"sv)) return DecodeUtf32(bytes.substr(4), true);
    if (StartsWith(bytes, "\xFF\xFE\x00\x00"sv)) return DecodeUtf32(bytes.substr(4), false);
    if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) return SanitizeUtf8(bytes.substr(3));
    if (StartsWith(bytes, "\xFE\xFF"sv)) return DecodeUtf16(bytes.substr(2), true);
    if (StartsWith(bytes, "\xFF\xFE"sv)) return DecodeUtf16(bytes.substr(2), false);
    return SanitizeUtf8(bytes);
}

}  // namespace orv::text
