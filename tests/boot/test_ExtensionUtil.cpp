/*
 * Checks MD5 against the known digests of the empty input and "abc", in upper-case hex from
 * ExtensionUtil and in lower case from Md5Hex with false.
 */
#include "boot/ExtensionUtil.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

TEST(ExtensionUtil, Md5IsUpperCaseHex) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    };
    for (const auto& [input, digest] : cases) {
        const std::vector<std::uint8_t> bytes(input.begin(), input.end());
        EXPECT_EQ(orv::ExtensionUtil::MD5(bytes), digest);
        std::string lower(digest);
        // tolower is defined for unsigned char values, hence the cast.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(orv::digest::Md5Hex(bytes, false), lower);
    }
}
