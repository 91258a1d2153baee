/*
 * Checks conversion between UTF-8 text and the bytes of a numbered code page, in both directions,
 * and the trimming of white space. Characters or bytes that cannot be converted are replaced,
 * while an unknown code page throws.
 */
#include "scripthost/util/TextEncoding.h"

#include <gtest/gtest.h>

using orv::TextEncoding;

TEST(TextEncoding, Big5RoundTripAndKnownBytes) {
    const TextEncoding big5 = TextEncoding::FromCodePage(950);
    const std::string text = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
    const std::string bytes = big5.GetBytes(text);
    EXPECT_EQ(bytes, "\xA4\xA4\xA4\xE5");
    EXPECT_EQ(big5.GetString(bytes), text);
}

TEST(TextEncoding, UnmappableAndInvalidInputIsReplaced) {
    const TextEncoding big5 = TextEncoding::FromCodePage(950);
    // The literal is split so that "b" is not read as another hex digit of the escape before it.
    EXPECT_EQ(big5.GetBytes("a\xE0\xB8\x81" "b"), "a?b");  // Thai has no Big5 form
    EXPECT_EQ(TextEncoding::FromCodePage(20127).GetString("a\xC3"), "a?");
    // A single byte is half a UTF-16 unit, so it becomes U+FFFD, written here in UTF-8.
    EXPECT_EQ(TextEncoding::FromCodePage(1200).GetString("a"), "\xEF\xBF\xBD");
}

TEST(TextEncoding, UnicodeCodePages) {
    const TextEncoding utf16 = TextEncoding::FromCodePage(1200);
    EXPECT_EQ(utf16.GetBytes("Ab"), std::string("A\0b\0", 4));
    EXPECT_EQ(utf16.GetString(std::string("A\0b\0", 4)), "Ab");
    EXPECT_EQ(TextEncoding::FromCodePage(65001).GetBytes("\xE0\xB8\x81"), "\xE0\xB8\x81");
}

TEST(TextEncoding, UnknownCodePageIsAnError) {
    EXPECT_THROW(TextEncoding::FromCodePage(12345), orv::EncodingError);
}

TEST(TextEncoding, TrimRemovesUnicodeWhiteSpaceAtBothEnds) {
    // The tail holds U+3000 and U+00A0; the space between a and b stays.
    EXPECT_EQ(orv::TrimWhiteSpace(" \t\r\n a b \xE3\x80\x80\xC2\xA0"), "a b");
    EXPECT_EQ(orv::TrimWhiteSpace("   "), "");
    // A zero byte is not white space.
    EXPECT_EQ(orv::TrimWhiteSpace(std::string("\0x\0", 3)), std::string("\0x\0", 3));
}
