// Number rules of the pb module: which Lua numbers (doubles) and decimal
// strings are exact values of each protobuf integer type, and when a 64-bit
// value still fits a double exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::lualibs {

// Largest magnitude up to which every integer is exactly a double (2^53).
inline constexpr std::int64_t kMaxExactDoubleInt = std::int64_t{1} << 53;

// True when `d` is an integer inside the target type's range; *out gets it.
bool DoubleToInt32(double d, std::int32_t* out);
bool DoubleToUInt32(double d, std::uint32_t* out);
bool DoubleToInt64(double d, std::int64_t* out);
bool DoubleToUInt64(double d, std::uint64_t* out);

// A whole decimal text: optional '-' (signed only), then digits, nothing
// else (no spaces, no '+', no hex), inside the range.
bool ParseInt64(std::string_view text, std::int64_t* out);
bool ParseUInt64(std::string_view text, std::uint64_t* out);

// Whether decoding hands the value to Lua as a number (|v| <= 2^53) or as
// its decimal text.
inline bool FitsDouble(std::int64_t v) { return v >= -kMaxExactDoubleInt && v <= kMaxExactDoubleInt; }
inline bool FitsDouble(std::uint64_t v) { return v <= static_cast<std::uint64_t>(kMaxExactDoubleInt); }

// Float fields take any double whose magnitude is a float's (or inf/nan).
bool DoubleToFloat(double d, float* out);

std::string ToDecimal(std::int64_t v);
std::string ToDecimal(std::uint64_t v);

// Well-formed UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF),
// the rule libprotobuf applies to proto3 string fields.
bool IsValidUtf8(std::string_view text);

}  // namespace orv::lualibs
