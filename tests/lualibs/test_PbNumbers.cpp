/*
 * Pins number conversion, decimal parsing and UTF-8 checking at the edges of what they accept. A
 * conversion reports success through its return value and delivers the number through the pointer,
 * so the accepting cases check both with && and read the output only after success.
 */
#include "lualibs/pb/PbNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orv::lualibs;

TEST(PbNumbers, DoublesConvertOnlyWhenWholeAndInRange) {
    std::int32_t i32;
    std::uint32_t u32;
    std::int64_t i64;
    std::uint64_t u64;
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(DoubleToInt32(-2147483648.0, &i32) && i32 == INT32_MIN);
    EXPECT_FALSE(DoubleToInt32(2147483648.0, &i32));
    EXPECT_FALSE(DoubleToInt32(0.5, &i32));
    EXPECT_FALSE(DoubleToInt32(nan, &i32));
    EXPECT_TRUE(DoubleToUInt32(4294967295.0, &u32) && u32 == UINT32_MAX);
    EXPECT_FALSE(DoubleToUInt32(-1.0, &u32));
    EXPECT_TRUE(DoubleToInt64(-9223372036854775808.0, &i64) && i64 == INT64_MIN);
    EXPECT_FALSE(DoubleToInt64(9223372036854775808.0, &i64));  // 2^63 would overflow the cast
    EXPECT_FALSE(DoubleToInt64(inf, &i64));
    // This is 2^64 - 2048, the largest double below 2^64, because doubles of that size lie 2048
    // apart. The next one is 2^64 itself, refused below.
    EXPECT_TRUE(DoubleToUInt64(18446744073709549568.0, &u64) && u64 == 18446744073709549568ull);
    EXPECT_FALSE(DoubleToUInt64(18446744073709551616.0, &u64));
    float f;
    // Infinity carries over to float, while 1e39 is finite but above the float maximum of about
    // 3.4e38.
    EXPECT_TRUE(DoubleToFloat(inf, &f) && std::isinf(f));
    EXPECT_FALSE(DoubleToFloat(1e39, &f));
}

TEST(PbNumbers, DecimalTextIsStrict) {
    std::int64_t i64;
    std::uint64_t u64;
    EXPECT_TRUE(ParseInt64("-9223372036854775808", &i64) && i64 == INT64_MIN);
    EXPECT_TRUE(ParseUInt64("18446744073709551615", &u64) && u64 == UINT64_MAX);
    for (const char* bad : {"", "-", "+1", " 1", "1 ", "0x10", "1e3", "9223372036854775808", "--1"}) {
        EXPECT_FALSE(ParseInt64(bad, &i64)) << bad;
    }
    for (const char* bad : {"-1", "-0", "18446744073709551616"}) EXPECT_FALSE(ParseUInt64(bad, &u64)) << bad;
    EXPECT_TRUE(FitsDouble(std::int64_t{1} << 53));
    EXPECT_FALSE(FitsDouble((std::int64_t{1} << 53) + 1));
    // 2^63 is itself an exact double yet is refused, so the check concerns magnitude, not whether
    // this one value would survive.
    EXPECT_FALSE(FitsDouble(std::uint64_t{1} << 63));
}

TEST(PbNumbers, Utf8Validation) {
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("\xE0\xB9\x84\xF0\x9F\x98\x80"));  // Thai letter, emoji
    for (const char* bad : {"\xFF", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE0\xB9"}) {
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    }
}
