/*
 * Small gradient pictures are made in memory, encoded, and decoded again, so pixel values, row
 * order and refusals can be checked without picture files. The first test compares a PNG round
 * trip byte for byte. The second damages encoded data in several ways, matches the reason given
 * for each refusal, and ends with the intact JPEG to show that the format itself is accepted.
 */
#include "engine/web/TextureData.h"

#include <gtest/gtest.h>

namespace {

// Red follows the column and green the row, so swapped or flipped axes change the bytes. Values
// stay distinct up to 16 columns and rows, where 15 * 16 = 240 still fits a byte.
engine::TextureData Gradient(int width, int height) {
    engine::TextureData t;
    t.width = width;
    t.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            t.pixels.insert(t.pixels.end(), {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16),
                                             7, static_cast<std::uint8_t>(255 - x)});
        }
    }
    return t;
}

TEST(TextureData, PngRoundTripKeepsEveryPixelAndTheRowOrder) {
    const auto original = Gradient(5, 4);
    const auto png = engine::EncodePng(original);
    std::string error;
    const auto decoded = engine::DecodeTexture(png, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, 5);
    EXPECT_EQ(decoded->height, 4);
    EXPECT_EQ(decoded->pixels, original.pixels);
    // Row 3 has green 3 * 16 = 48; with the rows reversed it would read 0.
    EXPECT_EQ(decoded->Pixel(0, 3)[1], 48) << "row 3 from the bottom";
}

TEST(TextureData, RefusesOversizedAndForeignPicturesBeforeDecoding) {
    auto png = engine::EncodePng(Gradient(2, 2));
    auto huge = png;
    huge[16] = 0x00;  // IHDR width 0x00100000 = 1048576
    huge[17] = 0x10;
    auto jpeg = engine::EncodeJpeg(Gradient(4, 4));
    ASSERT_FALSE(jpeg.empty());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* errorPart;
    };
    // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so the one cut at 40 still states
    // its size and fails only in the decoder. Four bytes of JPEG do not reach its dimensions.
    const Case cases[] = {
        {"huge PNG", huge, "exceeds the largest texture size"},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "not a PNG or JPEG"},
        {"JPEG cut before its frame header", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 4),
         "not a PNG or JPEG"},
        {"PNG cut after its header", std::vector<std::uint8_t>(png.begin(), png.begin() + 40), "Failed to decode"},
        {"empty", {}, "no picture data"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::DecodeTexture(c.bytes, error)) << c.what;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_TRUE(engine::DecodeTexture(jpeg, error)) << error;
}

}  // namespace
