// The archive index reader, the entry decoder and the writer, over bytes.
#include "rolepic/images/ImageArchiveFormat.h"

#include <gtest/gtest.h>

#include <cstring>

#include "rolepic/images/ImageArchiveWriter.h"

namespace {

using engine::TextureFormat;
using orv::ImageArchiveItem;

// The data has exactly the length the format needs, which the writer insists on. The filler 0x5A
// is non-zero, so a decoded byte can be told from zeroed memory.
ImageArchiveItem Item(const std::string& name, TextureFormat format, int w, int h) {
    return {name, format, w, h, std::vector<uint8_t>(engine::Texture2D::LevelSize(format, w, h), 0x5A)};
}

// Overwrites four bytes in place, lowest byte first; at + 4 must not exceed the buffer's size. The
// cast to unsigned makes negative values plain bit patterns, so -1 becomes four 0xFF bytes.
void Put32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

TEST(ImageArchiveFormat, WrittenArchiveReadsBackWithKeysBeforeTheFirstDot) {
    const auto bytes = orv::WriteImageArchive({Item("bg_001.jmg", TextureFormat::RGB24, 3, 2),
                                              Item("icon.big.pmg", TextureFormat::RGB565, 2, 2),
                                              Item("a23456789012345678901.x", TextureFormat::Alpha8, 1, 1)});
    const auto infos = orv::ReadImageIndex(bytes, bytes.size(), "/x/a.jmg");
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos[0].name, "bg_001");
    EXPECT_EQ(infos[1].name, "icon");
    EXPECT_EQ(infos[2].name, "a23456789012345678901");  // a name filling all 23 bytes
    EXPECT_EQ(infos[0].filePath(), "/x/a.jmg");
    // Positions count from the start of the archive, and the first entry begins right behind the
    // index.
    EXPECT_EQ(infos[0].position, static_cast<int32_t>(orv::ImageIndexSize(3)));
    // An entry's size includes its 10-byte header (format 2, width 4, height 4): 10 + 18 pixel
    // bytes = 28.
    EXPECT_EQ(infos[0].size, 10 + 3 * 2 * 3);
    const std::span<const uint8_t> entryBytes(bytes.data() + infos[1].position, static_cast<size_t>(infos[1].size));
    const auto entry = orv::DecodeImageEntry(entryBytes);
    EXPECT_EQ(entry.format, TextureFormat::RGB565);
    EXPECT_EQ(entry.width, 2);
    EXPECT_EQ(entry.height, 2);
    // The header is not part of data: 2 x 2 pixels at 2 bytes each leave 8.
    EXPECT_EQ(entry.data.size(), 8u);
    EXPECT_EQ(entry.data[0], 0x5A);
}

TEST(ImageArchiveFormat, NameFieldIsNeverReadPastItsTwentyThreeBytes) {
    auto bytes = orv::WriteImageArchive({Item("abc.jmg", TextureFormat::Alpha8, 1, 1)});
    // 23 letters and no dot; the position field that follows starts with '.'.
    std::memset(bytes.data() + 3, 'n', 23);
    // The name field covers bytes 3 to 25, so byte 26 is the first one behind it. All four bytes
    // are the same, so the byte order plays no part.
    Put32(bytes, 26, 0x2E2E2E2E);
    EXPECT_THROW(orv::ReadImageIndex(bytes, bytes.size(), "a"), std::runtime_error);
    const uint8_t field[23] = {'x', 0, '.', 'j'};
    // The explicit length 2 is needed because a string built from a bare literal would stop at the
    // zero byte.
    EXPECT_EQ(orv::ImageEntryKey(field), std::string("x\0", 2));  // zero bytes before a dot stay in the key
}

TEST(ImageArchiveFormat, BrokenIndexesAreRefusedBeforeAnyEntryIsUsed) {
    const auto good = orv::WriteImageArchive({Item("a.jmg", TextureFormat::Alpha8, 2, 2),
                                             Item("b.jmg", TextureFormat::Alpha8, 2, 2)});
    // Each damage function changes a valid two-entry archive in one respect; what labels the case
    // if the expectation fails.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Records start at 2 + 32 * i, with the position at +24 and the size at +28. Each entry here
    // takes 10 + 4 = 14 bytes, so size 15 on the last one runs one byte past the end. In the far
    // case, position plus size exceeds the int32 range and would wrap to -32 in 32 bits, so the
    // bounds check must not depend on such a sum.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"one byte", [](auto& b) { b.resize(1); }},
        {"index cut short", [](auto& b) { b.resize(orv::ImageIndexSize(2) - 1); }},
        {"count larger than the file", [](auto& b) { b[0] = 0xFF, b[1] = 0xFF; }},
        {"negative position", [](auto& b) { Put32(b, 2 + 32 + 24, -1); }},
        {"size below the entry header", [](auto& b) { Put32(b, 2 + 28, 9); }},
        {"negative size", [](auto& b) { Put32(b, 2 + 28, -5); }},
        {"entry past the end", [](auto& b) { Put32(b, 2 + 32 + 28, 15); }},
        {"entry far past the end", [](auto& b) { Put32(b, 2 + 24, 0x7FFFFFF0), Put32(b, 2 + 28, 0x7FFFFFF0); }},
        {"data cut off", [](auto& b) { b.pop_back(); }},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps one damage from hiding the next.
        auto bytes = good;
        c.damage(bytes);
        EXPECT_THROW(orv::ReadImageIndex(bytes, bytes.size(), "a"), std::runtime_error) << c.what;
    }
    // The undamaged archive still reads, which ties the refusals above to the damage.
    EXPECT_EQ(orv::ReadImageIndex(good, good.size(), "a").size(), 2u);
}

TEST(ImageArchiveFormat, EntriesWhoseDataDoesNotFitTheirFormatAreRefused) {
    // Builds an entry by hand, because the writer refuses data of the wrong length. dataBytes is
    // independent of the dimensions, so the two can be made to disagree.
    auto entryOf = [](int16_t format, int32_t w, int32_t h, size_t dataBytes) {
        std::vector<uint8_t> b(10 + dataBytes, 0);
        b[0] = static_cast<uint8_t>(format), b[1] = static_cast<uint8_t>(static_cast<uint16_t>(format) >> 8);
        Put32(b, 2, w);
        Put32(b, 6, h);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    };
    // Expected lengths follow from the format: RGBA32 at 4 x 2 needs 32 bytes, so 31 fails; RGB24
    // at 2 x 2 needs 12, so 13 fails. Zero width comes with zero data bytes, so the length agrees
    // and the dimension itself has to be refused.
    const Case cases[] = {
        {"RGBA32 exact", entryOf(4, 4, 2, 32), true},
        {"ETC2 RGBA exact (one 4x4 block)", entryOf(47, 4, 4, 16), true},
        {"RGBA32 one byte short", entryOf(4, 4, 2, 31), false},
        {"RGB24 one byte long", entryOf(3, 2, 2, 13), false},
        {"unknown format", entryOf(99, 1, 1, 4), false},
        {"negative format", entryOf(-4, 1, 1, 4), false},
        {"zero width", entryOf(4, 0, 1, 0), false},
        {"negative height", entryOf(4, 1, -1, 4), false},
        {"too wide", entryOf(1, 1 << 20, 1, 16), false},
        {"shorter than the header", std::vector<uint8_t>(9, 0), false},
    };
    for (const auto& c : cases) {
        if (c.ok)
            EXPECT_NO_THROW(orv::DecodeImageEntry(c.bytes)) << c.what;
        else
            EXPECT_THROW(orv::DecodeImageEntry(c.bytes), std::runtime_error) << c.what;
    }
}

TEST(ImageArchiveFormat, EncodedPixelsReadBackThroughTheEngineBottomRowFirst) {
    // 1 x 2 picture, top row red, bottom row half-transparent blue.
    const std::vector<uint8_t> rgba{255, 0, 0, 255, 0, 0, 255, 128};
    // The channels compared are 0 or 255, which survive the reduction to 4, 5 or 6 bits exactly,
    // so one set of checks serves these formats.
    for (TextureFormat f : {TextureFormat::RGBA32, TextureFormat::RGB24, TextureFormat::RGB565,
                            TextureFormat::RGBA4444, TextureFormat::Alpha8}) {
        const auto data = orv::EncodePixels(rgba, 1, 2, f);
        engine::Texture2D t(1, 2, f, false);
        ASSERT_TRUE(t.LoadRawTextureData(data)) << engine::Texture2D::FormatName(f);
        // The input lists the top row first while texture row 0 is the bottom one, so the encoder
        // has to flip the rows.
        const auto bottom = t.GetPixel32(0, 0), top = t.GetPixel32(0, 1);
        // Alpha8 keeps no colour, so the rows are told apart by alpha. The other formats skip the
        // 128 check: RGB24 and RGB565 have no alpha, and 4 bits cannot hold 128 exactly.
        if (f == TextureFormat::Alpha8) {
            EXPECT_EQ(bottom.a, 128);
            EXPECT_EQ(top.a, 255);
            continue;
        }
        EXPECT_EQ(top.r, 255) << engine::Texture2D::FormatName(f);
        EXPECT_EQ(bottom.b, 255) << engine::Texture2D::FormatName(f);
        EXPECT_EQ(bottom.r, 0) << engine::Texture2D::FormatName(f);
    }
    EXPECT_THROW(orv::EncodePixels(rgba, 1, 2, TextureFormat::ETC2_RGB), std::invalid_argument);
    // A 2 x 2 picture needs 16 RGBA bytes and only 8 are given. Bad arguments raise
    // invalid_argument, whereas bad archive bytes raise runtime_error.
    EXPECT_THROW(orv::EncodePixels(rgba, 2, 2, TextureFormat::RGBA32), std::invalid_argument);
}

TEST(ImageArchiveFormat, WriterRefusesWhatTheReaderCouldNotRead) {
    // Keys end at the first dot, so a name without one has no key to read back.
    EXPECT_THROW(orv::WriteImageArchive({Item("nodot", TextureFormat::Alpha8, 1, 1)}), std::invalid_argument);
    // This name has 24 bytes, one more than the field holds; the same name ending in ".x" fits
    // exactly.
    EXPECT_THROW(orv::WriteImageArchive({Item("a23456789012345678901.xy", TextureFormat::Alpha8, 1, 1)}),
                 std::invalid_argument);
    auto shortData = Item("a.jmg", TextureFormat::RGBA32, 2, 2);
    // Leaves 15 of the 16 bytes that a 2 x 2 RGBA32 picture needs.
    shortData.data.pop_back();
    EXPECT_THROW(orv::WriteImageArchive({shortData}), std::invalid_argument);
    // An empty list is valid and leaves just the two-byte count.
    EXPECT_EQ(orv::WriteImageArchive({}).size(), 2u);
}

}  // namespace
