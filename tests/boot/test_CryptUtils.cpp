/*
 * Checks AES-128-CBC encryption and decryption of script text, and the clean-up that decryption
 * applies to the text it gets. One fixed ciphertext ties the cipher to the openssl tool; round
 * trips and damaged input cover the rest. The byte order mark and UTF-8 repair functions are
 * called directly with raw bytes, and their effect is checked again through DeCrypt. The last test
 * checks the form of the project's own key and vector.
 */
#include "boot/CryptUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "boot/ProjectSetting.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A literal passed here ends at its first zero byte, because it becomes a string_view by its C
// string length.
Bytes B(std::string_view s) { return {s.begin(), s.end()}; }
const Bytes kKey = B("1234567890123456");
const Bytes kIV = B("6543210987654321");

}  // namespace

TEST(CryptUtils, MatchesOpenSslCommandLineCiphertext) {
    // printf 'print("hi")' | openssl enc -aes-128-cbc -K <hex of key> -iv <hex of iv>
    const Bytes expected = {0xec, 0xe3, 0x9e, 0xdd, 0x35, 0x67, 0x90, 0xb6,
                            0xb6, 0x6f, 0x61, 0xd5, 0x53, 0xdb, 0x33, 0x3a};
    EXPECT_EQ(orv::CryptUtils::EnCrypt(B("print(\"hi\")"), kKey, kIV), expected);
}

TEST(CryptUtils, RoundTripsTextAndPadsToWholeBlocks) {
    struct Case {
        std::string plain;
        std::size_t cipherSize;
    };
    // The size is the next multiple of 16 above the text length: 11 bytes give 16, and the 25
    // bytes of the last case give 32.
    const Case cases[] = {
        {"", 16},                                   // empty text is one padding block
        {"0123456789abcdef", 32},                   // a full block gains a whole padding block
        {"local x = 1", 16},
        {"\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5 \xE4\xBD\xA0\xE5\xA5\xBD", 32},
    };
    for (const Case& c : cases) {
        const Bytes cipher = orv::CryptUtils::EnCrypt(B(c.plain), kKey, kIV);
        EXPECT_EQ(cipher.size(), c.cipherSize) << c.plain;
        EXPECT_EQ(orv::CryptUtils::DeCrypt(cipher, kKey, kIV), B(c.plain)) << c.plain;
    }
}

TEST(CryptUtils, DecryptDropsUtf8ByteOrderMark) {
    const Bytes cipher = orv::CryptUtils::EnCrypt(B("\xEF\xBB\xBFreturn 1"), kKey, kIV);
    EXPECT_EQ(orv::CryptUtils::DeCrypt(cipher, kKey, kIV), B("return 1"));
}

TEST(CryptUtils, ByteOrderMarkSelectsTheTextEncoding) {
    // The lengths are given because the texts contain zero bytes. The UTF-32 little-endian mark
    // begins with the UTF-16 one, so the longer mark must be tried first. In the surrogate case,
    // units D83D and DE00 combine to U+1F600.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("\xFF\xFEo\0k\0", 6), "ok"},                     // UTF-16 little-endian
        {std::string("\xFE\xFF\0o\0k", 6), "ok"},                     // UTF-16 big-endian
        {std::string("\xFF\xFE\0\0o\0\0\0", 8), "o"},                 // UTF-32 little-endian
        {std::string("\0\0\xFE\xFF\0\0\0o", 8), "o"},                 // UTF-32 big-endian
        {std::string("\xFF\xFE=\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},  // surrogate pair
        {"plain", "plain"},
    };
    for (const auto& [stored, expected] : cases) EXPECT_EQ(orv::text::DecodeWithByteOrderMark(stored), expected);
}

TEST(CryptUtils, InvalidUtf8BecomesReplacementCharacter) {
    // Each bad byte is replaced on its own, so the overlong pair C0 80 gives two replacement
    // characters. The literals are split so that the letter b is not read as a hex digit.
    EXPECT_EQ(orv::text::SanitizeUtf8("a\xFF" "b\xC0\x80"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
    const Bytes cipher = orv::CryptUtils::EnCrypt(B("x\xFE"), kKey, kIV);
    EXPECT_EQ(orv::CryptUtils::DeCrypt(cipher, kKey, kIV), B("x\xEF\xBF\xBD"));
}

TEST(CryptUtils, BadCiphertextRaises) {
    Bytes cipher = orv::CryptUtils::EnCrypt(B("hello"), kKey, kIV);
    // "hello" encrypts to 16 bytes; without the last one, 15 remain, which is not a whole block.
    EXPECT_THROW(orv::CryptUtils::DeCrypt(Bytes(cipher.begin(), cipher.end() - 1), kKey, kIV), orv::CryptoError);
    const Bytes wrongKey = B("0000000000000000");
    // The length is right here, so the failure shows in the padding after decryption with the
    // other key.
    EXPECT_THROW(orv::CryptUtils::DeCrypt(cipher, wrongKey, kIV), orv::CryptoError);
    EXPECT_THROW(orv::CryptUtils::EnCrypt(B("x"), B("short"), kIV), orv::CryptoError);
}

TEST(ProjectSetting, CipherKeyAndVectorAreSixteenDigitTexts) {
    for (const Bytes* bytes : {&orv::ProjectSetting::Project_EnCrypt_Key(), &orv::ProjectSetting::Project_EnCrypt_IV()}) {
        ASSERT_EQ(bytes->size(), 16u);
        for (std::uint8_t b : *bytes) EXPECT_TRUE(b >= '0' && b <= '9');
    }
}
