// The bundle lists' JSON and the text lists' splitting.
#include <gtest/gtest.h>

#include "resources/BundleList.h"
#include "resources/LineList.h"

namespace {

using orv::BundleContainer;
using orv::BundleInfo;

TEST(BundleListTest, WritesSortedIndentedJsonThatReadsBack) {
    BundleContainer c;
    c.version = "3";
    // Both numbers exceed 32 bits signed, so a narrower type on the way would break the comparison
    // at the end. "zeta" is added first to show that the order in the text does not follow
    // insertion.
    c.bundles["zeta"] = {"zeta", "Assets/z", 4294967295LL, 9000000000LL, true, {"a/b.png"}, {"alpha"}};
    c.bundles["alpha"] = {"alpha", "", -5, 0, false, {}, {}};
    const std::string text = orv::WriteBundleContainer(c);
    EXPECT_LT(text.find("\"alpha\""), text.find("\"zeta\""));
    EXPECT_LT(text.find("\"bundles\""), text.find("\"version\""));
    EXPECT_LT(text.find("\"assets\""), text.find("\"size\""));
    EXPECT_NE(text.find("\n  \"bundles\": {\n    \"alpha\": {"), std::string::npos) << text;
    const auto back = orv::ParseBundleContainer(text);
    // Stops the test here if parsing failed, since the next line reads the value inside.
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c);
}

TEST(BundleListTest, MissingMembersKeepDefaultsAndBadTextsGiveNoList) {
    // The crc is 2^64 - 1, all 64 bits set, which reads as -1 when signed.
    const auto partial = orv::ParseBundleContainer(R"({"bundles":{"k":{"name":"n","crc":18446744073709551615}}})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->version, "");
    const BundleInfo& info = partial->bundles.at("k");
    EXPECT_EQ(info.name, "n");
    EXPECT_EQ(info.crc, -1);  // the 64 bits as they are
    EXPECT_EQ(info.size, 0);
    EXPECT_FALSE(info.late);
    EXPECT_TRUE(info.assets.empty());

    // The reason argument may be left out, as here.
    EXPECT_FALSE(orv::ParseBundleContainer(""));
    // Each text is paired with a fragment its reason must contain. The crc cases show that neither
    // a quoted number nor a fraction is accepted or converted.
    const std::pair<const char*, const char*> bad[] = {
        {"{", "not valid JSON"},
        {"[]", "not a JSON object"},
        {R"({"bundles":[]})", "\"bundles\""},
        {R"({"bundles":{"k":5}})", "not an object"},
        {R"({"bundles":{"k":{"crc":"12"}}})", "\"crc\""},
        {R"({"bundles":{"k":{"crc":1.5}}})", "\"crc\""},
        {R"({"version":7})", "\"version\""},
        {R"({"bundles":{"k":{"assets":[1]}}})", "\"assets\""},
    };
    for (const auto& [text, reason] : bad) {
        std::string why;
        EXPECT_FALSE(orv::ParseBundleContainer(text, &why)) << text;
        EXPECT_NE(why.find(reason), std::string::npos) << text << ": " << why;
    }
}

TEST(BundleListTest, SizesAreCountedAs32Bits) {
    EXPECT_EQ(orv::AddAsCount32(10, 5), 15);
    // The sum is 2^31, one past the largest signed 32-bit value, and wraps to the smallest.
    EXPECT_EQ(orv::AddAsCount32(2147483647, 1), -2147483648);
    // 4294967296 is 2^32 and vanishes when cut to 32 bits, leaving 7.
    EXPECT_EQ(orv::AddAsCount32(0, 4294967296LL + 7), 7);
}

TEST(LineListTest, LinesFieldsAndTrimming) {
    EXPECT_EQ(orv::SplitLines("a\nb\n").size(), 3u);  // the final empty line counts
    EXPECT_EQ(orv::SplitLines("").size(), 1u);
    // Splitting cuts at "\n" only, so callers must trim the "\r" of Windows line ends themselves.
    EXPECT_EQ(orv::SplitLines("a\r\nb")[0], "a\r");
    const auto fields = orv::SplitFields(" Lua/a.lua | ABC \r");
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(orv::Trim(fields[0]), "Lua/a.lua");
    EXPECT_EQ(orv::Trim(fields[1]), "ABC");
    // An empty field between two bars is kept, so later fields do not shift.
    EXPECT_EQ(orv::SplitFields("a||b").size(), 3u);
    EXPECT_TRUE(orv::IsBlankLine("\r"));
    EXPECT_TRUE(orv::IsBlankLine(""));
    EXPECT_FALSE(orv::IsBlankLine(" x "));
}

}  // namespace
