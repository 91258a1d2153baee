/*
 * Checks the conversions between 64-bit integers and their 8-byte form, the cutting of an id from
 * a text, and the rounding of loosely typed values. Malformed text and numbers out of range are
 * expected to fail with different exception types, so callers can tell them apart.
 */
#include "scripthost/util/Conversions.h"

#include <gtest/gtest.h>

using namespace orv::convert;

TEST(Conversions, Int64BytesRoundTrip) {
    // Eight 0xFF bytes are -1 in two's complement.
    EXPECT_EQ(Int64ToString(std::string(8, '\xFF')), "-1");
    EXPECT_EQ(Int64ToString(std::string("\x01\0\0\0\0\0\0\0\x99", 9)), "1");  // only the first 8 bytes count
    EXPECT_EQ(Int64ToString(StringToInt64("-9223372036854775808")), "-9223372036854775808");
    EXPECT_EQ(Int64ToString(StringToInt64(" 9223372036854775807 ")), "9223372036854775807");
    // 258 is 0x0102 and the low byte comes first, giving 02 01 and six zeros.
    EXPECT_EQ(StringToInt64("258"), std::string("\x02\x01\0\0\0\0\0\0", 8));
    EXPECT_THROW(Int64ToString("1234567"), std::invalid_argument);
}

TEST(Conversions, StringToInt64RejectsWhatIsNotAnInteger) {
    for (const char* bad : {"", "abc", "1.5", "12a", "-", "0x10"}) EXPECT_THROW(StringToInt64(bad), FormatError) << bad;
    // One past the largest and, below, one past the smallest value: well-formed text, so the error
    // is overflow and not format.
    EXPECT_THROW(StringToInt64("9223372036854775808"), OverflowError);
    EXPECT_THROW(StringToInt64("-9223372036854775809"), OverflowError);
}

TEST(Conversions, UidIsThePartAfterTheLastUnderscore) {
    // A text without an underscore is returned whole, and one that ends in an underscore gives an
    // empty id.
    const std::pair<const char*, const char*> cases[] = {{"a_b_c", "c"}, {"abc", "abc"}, {"srv_", ""}, {"", ""}};
    for (auto [in, out] : cases) EXPECT_EQ(Uid(in), out) << in;
}

TEST(Conversions, IntegersRoundHalfToEvenAndParseTexts) {
    const std::pair<Value, std::int64_t> cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4999, 2}, {std::string("42"), 42}, {std::string(" -7 "), -7}, {true, 1}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(ToInt64(in), out);
        EXPECT_EQ(ToInt32(in), out);
    }
    // 3e9 is above the 32-bit maximum of 2147483647 but fits in 64 bits.
    EXPECT_THROW(ToInt32(3e9), OverflowError);
    EXPECT_EQ(ToInt64(3e9), 3000000000);
    EXPECT_THROW(ToInt32(std::string("1.5")), FormatError);
}

TEST(Conversions, FloatKeepsTwoDecimalsWithHalvesToEven) {
    // 0.125 and 0.375 are exact in binary, so they are true halves: 12.5 goes to the even 12 and
    // 37.5 to the even 38.
    const std::pair<Value, float> cases[] = {
        {0.125, 0.12f}, {0.375, 0.38f}, {1.005, 1.0f},  // 1.005 is below the half as a float
        {2.0, 2.0f},    {-0.125, -0.12f}, {std::string("3.14159"), 3.14f}};
    for (const auto& [in, out] : cases) EXPECT_FLOAT_EQ(ToFloat2(in), out);
}
