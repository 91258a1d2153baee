/*
 * Checks how ReadInfos treats the index at the front of a pack. The index starts with two 32-bit
 * integers, its own size and the record count; a record is a two-byte name length, the name,
 * cmpSize and four more bytes. An index that is not all there yet gives no records and no error,
 * while one that more data could not repair throws PackError.
 */
#include "packs/ZPackHeader.h"

#include <gtest/gtest.h>

#include "packs/PackError.h"
#include "packs/PackTestData.h"

using namespace packs_test;
using orv::ZPackHeader;

TEST(ZPackHeader, ParsesCompleteIndexesOnly) {
    Bytes pack = HandPack({{"a", Text("xyz")}, {"bb", {}}});
    ZPackHeader header;
    auto infos = header.ReadInfos(pack, 0, static_cast<int64_t>(pack.size()));
    ASSERT_TRUE(infos);
    // infosSize includes its own 8-byte head. A record takes 2 + 8 bytes plus its name: 11 for "a"
    // and 12 for "bb", 31 in all.
    EXPECT_EQ(header.infosSize, 8 + 11 + 12);
    EXPECT_EQ(header.fileNum, 2);
    ASSERT_EQ(infos->size(), 2u);
    EXPECT_EQ((*infos)[0].name, "a");
    EXPECT_EQ((*infos)[0].cmpSize, 3);
    EXPECT_EQ((*infos)[1].name, "bb");

    // No records yet: negative offset, under 8 bytes, past the data, index incomplete.
    EXPECT_FALSE(header.ReadInfos(pack, -1, 10));
    EXPECT_FALSE(header.ReadInfos(pack, 0, 7));
    EXPECT_FALSE(header.ReadInfos(pack, 1, static_cast<int64_t>(pack.size())));
    EXPECT_FALSE(header.ReadInfos(pack, 0, header.infosSize - 1));
}

TEST(ZPackHeader, IndexesThatCanNeverBeValidAreErrors) {
    // Writes size and count as given, even where they contradict the records that follow.
    auto withHead = [](int32_t infosSize, int32_t fileNum, Bytes rest) {
        Bytes out;
        PutInt(out, infosSize);
        PutInt(out, fileNum);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    Bytes record{1, 0, 'a', 5, 0, 0, 0, 0, 0, 0, 0};
    Bytes negativeSize{1, 0, 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    struct Case {
        const char* what;
        Bytes index;
    } cases[] = {
        {"infosSize under 8", withHead(4, 0, {})},
        {"infosSize over 10,240", withHead(10241, 0, {})},
        {"negative count", withHead(8, -1, {})},
        {"records past infosSize", withHead(8 + 11, 2, record)},
        {"huge count", withHead(8 + 11, INT32_MAX, record)},
        {"name past infosSize", withHead(12, 1, {200, 0, 'a', 'b'})},
        {"negative cmpSize", withHead(8 + 11, 1, negativeSize)},
    };
    for (const Case& c : cases) {
        ZPackHeader header;
        try {
            header.ReadInfos(c.index, 0, static_cast<int64_t>(c.index.size()));
            // ADD_FAILURE records the failure and carries on, so one wrongly accepted index does
            // not hide the remaining cases.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const orv::PackError& e) {
            EXPECT_STREQ(e.what(), "ReadInfos Info Error") << c.what;
        }
    }
}
