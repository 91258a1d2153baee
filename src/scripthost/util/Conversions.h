// Number and text conversions offered to the scripts. Errors are exceptions
// that the binding turns into Lua errors.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orv::convert {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class OverflowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decimal text of the signed 64-bit little-endian integer in the first 8
// bytes; fewer than 8 bytes is an error.
std::string Int64ToString(std::string_view bytes);
// The 8 little-endian bytes of the decimal integer `text` (optional sign,
// surrounding white space allowed); anything else is a FormatError, a value
// outside 64 bits an OverflowError.
std::string StringToInt64(std::string_view text);

// The part after the last "_", or the whole text when it has none.
std::string Uid(std::string_view uid);

// A script value: a number, a text or a boolean.
using Value = std::variant<double, std::string, bool>;

// Conversions to 32- and 64-bit integers: numbers round half to even, texts
// are parsed as decimal integers, booleans are 0 or 1.
std::int32_t ToInt32(const Value& value);
std::int64_t ToInt64(const Value& value);
// To float, then rounded to 2 decimals with halves going to even.
float ToFloat2(const Value& value);

}  // namespace orv::convert
