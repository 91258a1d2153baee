/*
 * Turns script values into integers and floats, and 64-bit integers into 8-byte strings and back.
 * Text meant as an integer goes through ParseInt64, so StringToInt64, ToInt64 and ToInt32 accept
 * the same syntax and raise the same errors for it. Numbers are rounded before their range is
 * checked.
 */
#include "scripthost/util/Conversions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "scripthost/util/TextEncoding.h"

namespace orv::convert {

namespace {

// Takes one optional sign and then ASCII digits up to the end of the trimmed text. Empty text, a
// lone sign, a decimal point or inner spaces give a FormatError.
std::int64_t ParseInt64(std::string_view raw) {
    const std::string text = TrimWhiteSpace(raw);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) throw FormatError("Input string was not in a correct format.");
    // Accumulate as a negative number so that the minimum value fits.
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') throw FormatError("Input string was not in a correct format.");
        const int digit = c - '0';
        // Tested before the multiplication, because signed overflow is undefined. With
        // -922337203685477580 so far, a digit 8 passes and gives exactly the minimum; for a digit
        // 9 the limit becomes -922337203685477579 and the value is refused.
        if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10)
            throw OverflowError("Value was either too large or too small for an Int64.");
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 is valid only with a
        // minus sign.
        if (value == std::numeric_limits<std::int64_t>::min())
            throw OverflowError("Value was either too large or too small for an Int64.");
        value = -value;
    }
    return value;
}

// Relies on the default floating-point rounding mode: 2.5 becomes 2 and 3.5 becomes 4.
double RoundHalfEven(double v) { return std::nearbyint(v); }

}  // namespace

std::string Int64ToString(std::string_view bytes) {
    if (bytes.size() < 8) throw std::invalid_argument("Destination array is not long enough to copy all the items in the collection. Check array index and length.");
    std::uint64_t raw = 0;
    // Starts at the highest byte so that byte 0 ends up lowest: 01 02 and six zero bytes give 513.
    // The unsigned cast stops bytes from 0x80 up from being sign-extended over the others.
    for (int i = 7; i >= 0; --i) raw = raw << 8 | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    return std::to_string(static_cast<std::int64_t>(raw));
}

std::string StringToInt64(std::string_view text) {
    // Shifting as unsigned gives negative numbers their two's complement bytes; -1 becomes eight
    // 0xFF bytes. The result may hold zero bytes, so its length must travel with it.
    auto raw = static_cast<std::uint64_t>(ParseInt64(text));
    std::string bytes(8, '\0');
    for (std::size_t i = 0; i < 8; ++i, raw >>= 8) bytes[i] = static_cast<char>(raw & 0xFF);
    return bytes;
}

std::string Uid(std::string_view uid) {
    const std::size_t last = uid.rfind('_');
    return std::string(last == std::string_view::npos ? uid : uid.substr(last + 1));
}

std::int64_t ToInt64(const Value& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
    if (const std::string* s = std::get_if<std::string>(&value)) return ParseInt64(*s);
    const double rounded = RoundHalfEven(std::get<double>(value));
    // The upper bound is exclusive because 2^63 is exact as a double but does not fit. The negated
    // form also refuses NaN.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        throw OverflowError("Value was either too large or too small for an Int64.");
    return static_cast<std::int64_t>(rounded);
}

std::int32_t ToInt32(const Value& value) {
    if (const double* d = std::get_if<double>(&value)) {
        const double rounded = RoundHalfEven(*d);
        // Both 32-bit limits are exact as doubles, so both are inclusive. 2147483647.4 fits, while
        // 2147483647.5 rounds up and overflows.
        if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
            throw OverflowError("Value was either too large or too small for an Int32.");
        return static_cast<std::int32_t>(rounded);
    }
    const std::int64_t wide = ToInt64(value);
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
        throw OverflowError("Value was either too large or too small for an Int32.");
    return static_cast<std::int32_t>(wide);
}

float ToFloat2(const Value& value) {
    double d = 0;
    if (const bool* b = std::get_if<bool>(&value)) {
        d = *b ? 1 : 0;
    } else if (const std::string* s = std::get_if<std::string>(&value)) {
        const std::string text = TrimWhiteSpace(*s);
        char* end = nullptr;
        errno = 0;
        d = std::strtod(text.c_str(), &end);
        // The parse has to consume the whole text, so "1.5x" is refused, as is text with an
        // embedded zero byte.
        if (text.empty() || end != text.c_str() + text.size()) throw FormatError("Input string was not in a correct format.");
    } else {
        d = std::get<double>(value);
    }
    // Narrowed to float first, so the rounding works on the value a float can hold. 0.125 gives
    // 12.5, then 12, then 0.12; 0.375 gives 0.38.
    const double asFloat = static_cast<float>(d);
    return static_cast<float>(RoundHalfEven(asFloat * 100.0) / 100.0);
}

}  // namespace orv::convert
