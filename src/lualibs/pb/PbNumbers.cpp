/*
 * Turns Lua doubles and decimal strings into exact integer or float values and checks text for
 * well-formed UTF-8. The converters share one contract: on failure they return false and leave
 * *out untouched, so a caller can keep its earlier value. The functions keep no state and can be
 * called in any order.
 */
#include "lualibs/pb/PbNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace orv::lualibs {

namespace {

// 2^63 and 2^64 are exact doubles; the ranges below compare against them
// so that no out-of-range double is ever cast (which would be undefined).
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

// The digit scan settles the syntax, so from_chars is left to report only overflow:
// "18446744073709551616" is one past the uint64 maximum and fails through ec.
template <typename T>
bool ParseDigits(std::string_view text, T* out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '-' && !std::numeric_limits<T>::is_signed) return false;
    if (*first == '-' && text.size() == 1) return false;
    for (const char* p = (*first == '-') ? first + 1 : first; p != last; ++p) {
        if (*p < '0' || *p > '9') return false;
    }
    T value{};
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc{} || end != last) return false;
    *out = value;
    return true;
}

}  // namespace

// The range is checked first (which also turns NaN away), so the cast is
// defined; a value that casts back to itself is whole. This avoids a call
// to trunc on processors without a rounding instruction in the baseline.
bool DoubleToInt32(double d, std::int32_t* out) {
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) return false;
    const auto v = static_cast<std::int32_t>(d);
    if (static_cast<double>(v) != d) return false;
    *out = v;
    return true;
}

bool DoubleToUInt32(double d, std::uint32_t* out) {
    // -0.0 compares equal to 0.0, so it passes here and becomes 0.
    if (!(d >= 0.0 && d <= 4294967295.0)) return false;
    const auto v = static_cast<std::uint32_t>(d);
    if (static_cast<double>(v) != d) return false;
    *out = v;
    return true;
}

bool DoubleToInt64(double d, std::int64_t* out) {
    // The upper bound is exclusive because 2^63 - 1 is not a double; the nearest one is 2^63,
    // which does not fit. -2^63 is exact and does fit, so the lower bound is inclusive.
    if (!(d >= -kTwo63 && d < kTwo63)) return false;
    const auto v = static_cast<std::int64_t>(d);
    if (static_cast<double>(v) != d) return false;
    *out = v;
    return true;
}

bool DoubleToUInt64(double d, std::uint64_t* out) {
    if (!(d >= 0.0 && d < kTwo64)) return false;
    const auto v = static_cast<std::uint64_t>(d);
    if (static_cast<double>(v) != d) return false;
    *out = v;
    return true;
}

bool DoubleToFloat(double d, float* out) {
    // Only the magnitude counts: 0.1 is accepted and rounded to the nearest float, while a finite
    // 1e39 is refused. Infinities and NaN skip the test and convert as they are.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    *out = static_cast<float>(d);
    return true;
}

bool ParseInt64(std::string_view text, std::int64_t* out) { return ParseDigits(text, out); }
bool ParseUInt64(std::string_view text, std::uint64_t* out) { return ParseDigits(text, out); }

std::string ToDecimal(std::int64_t v) { return std::to_string(v); }
std::string ToDecimal(std::uint64_t v) { return std::to_string(v); }

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned c = *p;
        if (c < 0x80) { ++p; continue; }
        int extra;
        // Smallest code point that needs this sequence length; anything below it is an overlong
        // form. C0 80 decodes to 0, which is under 0x80, and is rejected.
        unsigned min;
        unsigned cp;
        if ((c & 0xE0) == 0xC0) { extra = 1; min = 0x80; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; min = 0x800; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; min = 0x10000; cp = c & 0x07; }
        else return false;
        // The bytes left include the lead byte, so extra + 1 are needed. E2 82 at the end of the
        // text has 2 left with extra = 2 and fails before p[2] is read.
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // ED A0 80 passes the length and continuation checks but yields 0xD800, a surrogate, and
        // is stopped here.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += extra + 1;
    }
    return true;
}

}  // namespace orv::lualibs
