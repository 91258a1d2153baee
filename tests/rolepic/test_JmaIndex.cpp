// The archive index reader: layout, the cape filing rule, and refusal of
// indexes that do not fit their archive.
#include "rolepic/JmaIndex.h"

#include <gtest/gtest.h>

#include "rolepic/JmxaWriter.h"

namespace {

using orv::ERolePart;
using orv::tools::JmxaIndexRecord;

// An index entry carries 80 bytes of frame counts. Only the first and last are marked, so a reader
// that starts the table one byte off or stops early shows up in jxtData[0] or jxtData[79].
std::vector<uint8_t> Jxt(uint8_t first) {
    std::vector<uint8_t> jxt(80, 0);
    jxt[0] = first;
    jxt[79] = 9;
    return jxt;
}

TEST(JmaIndexTest, ReadsEveryFieldAndFilesCapesUnderCape) {
    auto bytes = orv::tools::WriteJmxaIndex({
        {ERolePart::Hair, 120, 3, 1000, 50, Jxt(4)},
        {ERolePart::Clothes, 3332, 0, 7, 8, Jxt(1)},
        {ERolePart::Clothes, 2324, 0, 7, 8, Jxt(1)},
        {ERolePart::Clothes, 3001, 0, 7, 8, Jxt(1)},
    });
    // No own package id is passed here, and the archive size leaves 5000 bytes beyond the index.
    auto entries = orv::ReadJmaIndex(bytes, bytes.size() + 5000, std::nullopt);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].rolePart, ERolePart::Hair);
    EXPECT_EQ(entries[0].picId, 120);
    EXPECT_EQ(entries[0].packageId, 3);
    EXPECT_EQ(entries[0].address, 1000);
    EXPECT_EQ(entries[0].size, 50);
    EXPECT_EQ(entries[0].jxtData[0], 4);
    EXPECT_EQ(entries[0].jxtData[79], 9);
    // The stored part of these two entries is Clothes. Their picture ids, 3332 and 2324, make
    // IndexedPart answer Cape, while id 3001 stays under Clothes.
    EXPECT_EQ(entries[1].IndexedPart(), ERolePart::Cape);
    EXPECT_EQ(entries[2].IndexedPart(), ERolePart::Cape);
    EXPECT_EQ(entries[3].IndexedPart(), ERolePart::Clothes);
    EXPECT_EQ(entries[0].IndexedPart(), ERolePart::Hair);
}

TEST(JmaIndexTest, BrokenIndexesAreRefused) {
    const auto good = orv::tools::WriteJmxaIndex({{ERolePart::Body, 1, 5, 95, 10, Jxt(1)}});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint64_t archiveSize;
        std::optional<uint16_t> own;
    };
    auto truncated = good;
    // The count still promises one entry, but that entry is now one byte short.
    truncated.resize(good.size() - 1);
    auto negativeAddress = orv::tools::WriteJmxaIndex({{ERolePart::Body, 1, 5, -1, 10, Jxt(1)}});
    auto negativeSize = orv::tools::WriteJmxaIndex({{ERolePart::Body, 1, 5, 95, -10, Jxt(1)}});
    auto hugeCount = good;
    // The first two bytes hold the entry count, so this claims 65535 entries where the bytes hold
    // one.
    hugeCount[0] = 0xFF;
    hugeCount[1] = 0xFF;
    const Case cases[] = {
        {"empty", {}, 0, std::nullopt},
        {"one byte", {1}, 1, std::nullopt},
        {"entry table cut short", truncated, truncated.size(), std::nullopt},
        {"count far beyond the bytes", hugeCount, hugeCount.size(), std::nullopt},
        {"negative address", negativeAddress, 1000, std::nullopt},
        {"negative size", negativeSize, 1000, std::nullopt},
        {"own blob past the end", good, 104, uint16_t{5}},
    };
    for (const Case& c : cases) EXPECT_THROW(orv::ReadJmaIndex(c.bytes, c.archiveSize, c.own), std::runtime_error) << c.name;

    // The same entry fits when the blob lies inside, or lives in another archive.
    EXPECT_EQ(orv::ReadJmaIndex(good, 105, uint16_t{5}).size(), 1u);
    // The entry belongs to package 5, so reading as package 6 skips the range check, although 95 +
    // 10 = 105 is past 96. As package 5, an archive of 105 bytes just fits and 104 does not.
    EXPECT_EQ(orv::ReadJmaIndex(good, 96, uint16_t{6}).size(), 1u);
    // Two zero bytes are a complete index with no entries, unlike the empty input refused above.
    EXPECT_EQ(orv::ReadJmaIndex(std::vector<uint8_t>{0, 0}, 2, std::nullopt).size(), 0u);
}

TEST(JmaIndexTest, FileNamesCarryFiveDigits) {
    EXPECT_EQ(orv::JmaFileName(12), "JMA_00012.jmxa");
    EXPECT_EQ(orv::JmaFileName(0), "JMA_00000.jmxa");
    EXPECT_EQ(orv::JmaFileName(65535), "JMA_65535.jmxa");
    EXPECT_EQ(orv::JmaPackageIdOf("JMA_00012.jmxa"), uint16_t{12});
    // Five digits are not enough: 99999 does not fit the 16-bit package id, whose largest value is
    // 65535.
    EXPECT_EQ(orv::JmaPackageIdOf("JMA_99999.jmxa"), std::nullopt);
    EXPECT_EQ(orv::JmaPackageIdOf("other.jmxa"), std::nullopt);
}

}  // namespace
