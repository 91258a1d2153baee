/*
 * Writes packs with ZlibFilesPack and checks them byte by byte, through the unpacker and against
 * each other. A pack starts with an index holding its size, the entry count and the entry records.
 * It can be built from data in memory or from files on disk, and both ways must give identical
 * bytes. When packing fails, an older file at the target must survive and no ".part" file may
 * remain. Tests that unpack go through static calls of CompressManager and reset it at the end.
 */
#include "packs/ZlibFilesPack.h"

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "packs/CompressManager.h"
#include "packs/PackError.h"
#include "packs/PackTestData.h"

using namespace packs_test;
using orv::ZlibFilesPack;
using orv::ZSourceData;

TEST(ZlibFilesPack, PrimitivesAreLittleEndianAndBoundsChecked) {
    Bytes out;
    orv::packs::MemorySink sink(out);
    ZlibFilesPack::writeword(sink, 0xBEEF);
    ZlibFilesPack::writeint(sink, -2);
    ZlibFilesPack::writestr(sink, "h\xC3\xA9");  // "hé", 3 UTF-8 bytes
    EXPECT_EQ(out, (Bytes{0xEF, 0xBE, 0xFE, 0xFF, 0xFF, 0xFF, 3, 0, 'h', 0xC3, 0xA9}));

    EXPECT_EQ(ZlibFilesPack::readword(out, 0), 0xBEEF);
    EXPECT_EQ(ZlibFilesPack::readint(out, 2), -2);
    // The string begins after the 2-byte word and the 4-byte integer. readstr moves off past the
    // 2-byte length and 3 bytes of text, to 11.
    size_t off = 6;
    EXPECT_EQ(ZlibFilesPack::readstr(out, off), "h\xC3\xA9");
    EXPECT_EQ(off, out.size());

    // One byte is left for a two-byte read, and below three are left for a four-byte read. Both
    // offsets lie inside the buffer, so checking the offset alone would not be enough.
    EXPECT_THROW(ZlibFilesPack::readword(out, out.size() - 1), orv::PackError);
    EXPECT_THROW(ZlibFilesPack::readint(out, out.size() - 3), orv::PackError);
    // The prefix announces 5 bytes of text but only one follows.
    Bytes shortText{5, 0, 'a'};
    off = 0;
    EXPECT_THROW(ZlibFilesPack::readstr(shortText, off), orv::PackError);
    // The length prefix has 16 bits, so 65,535 is the longest text it can describe; 65,536 would
    // wrap to 0.
    EXPECT_THROW(ZlibFilesPack::writestr(sink, std::string(65536, 'x')), orv::PackError);
}

TEST(ZlibFilesPack, EmptySourceListWritesEightBytesThatUnpackToNothing) {
    testing_support::TempDir dir;
    std::vector<ZSourceData> none;
    EXPECT_EQ(ZlibFilesPack::GeneratePack((dir / "p.pack").string(), none), 8);
    Bytes pack = ReadFile(dir / "p.pack");
    // The first integer is 8 because the index size counts its own head, and the second is the
    // count of 0.
    EXPECT_EQ(pack, (Bytes{8, 0, 0, 0, 0, 0, 0, 0}));
    std::filesystem::create_directory(dir / "out");
    orv::CompressManager::DataReadAndDeCompressTest(pack, (dir / "out").string());
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
    orv::CompressManager::ResetForTests();
}

TEST(ZlibFilesPack, RoundTripsThroughTheUnpacker) {
    testing_support::TempDir dir;
    std::vector<ZSourceData> sources{
        {"ResourceList", Text("{\"bundles\":[]}"), {}},
        {"ResourceListOld", Repetitive(1000), {}},
        {"ui/main", Repetitive(2'500'000), {}},
        {"noise", Noise(3000), {}},
        {"empty", {}, {}},
    };
    int64_t length = ZlibFilesPack::GeneratePack((dir / "p.pack").string(), sources);
    EXPECT_EQ(length, static_cast<int64_t>(std::filesystem::file_size(dir / "p.pack")));
    // GeneratePack records the sizes in the caller's list, so getinfo is read after packing. An
    // entry without data takes up no bytes in the pack, not even an empty chunk.
    EXPECT_EQ(sources[4].getinfo().cmpSize, 0);
    EXPECT_EQ(sources[2].getinfo().rawSize, 2'500'000);

    std::filesystem::create_directories(dir / "out" / "ui");
    orv::CompressManager::DataReadAndDeCompressTest(ReadFile(dir / "p.pack"), (dir / "out").string());
    // Only the exact name "ResourceList" gets the ".dat" extension. "ResourceListOld" shows that
    // sharing its beginning is not enough.
    EXPECT_EQ(ReadFile(dir / "out" / "ResourceList.dat"), sources[0].data);
    EXPECT_EQ(ReadFile(dir / "out" / "ResourceListOld.bnd3d"), sources[1].data);
    EXPECT_EQ(ReadFile(dir / "out" / "ui" / "main.bnd3d"), sources[2].data);
    EXPECT_EQ(ReadFile(dir / "out" / "noise.bnd3d"), sources[3].data);
    // An empty entry must still create its file. This check comes first because file_size throws
    // when the file is missing.
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "empty.bnd3d"));
    EXPECT_EQ(std::filesystem::file_size(dir / "out" / "empty.bnd3d"), 0u);
    orv::CompressManager::ResetForTests();
}

TEST(ZlibFilesPack, IndexOverTheLimitFailsAndKeepsTheOlderFile) {
    testing_support::TempDir dir;
    WriteFile(dir / "p.pack", Text("older pack"));
    std::vector<ZSourceData> sources;
    // Ten names of 101 bytes and ninety of 102 give records of 111 and 112 bytes. With the head
    // that makes 8 + 1,110 + 10,080 = 11,198 bytes, over the limit of 10,240.
    for (int i = 0; i < 100; ++i)
        sources.push_back({std::string(100, 'a' + i % 26) + std::to_string(i), {1}, {}});
    try {
        ZlibFilesPack::GeneratePack((dir / "p.pack").string(), sources);
        FAIL() << "no error";
    } catch (const orv::PackError& e) {
        EXPECT_STREQ(e.what(), "ZlibFilesPack infos size not match");
    }
    EXPECT_EQ(ReadFile(dir / "p.pack"), Text("older pack"));
    EXPECT_FALSE(std::filesystem::exists(dir / "p.pack.part"));
}

TEST(ZlibFilesPack, PackFromFilesIsTheSamePackAsFromMemory) {
    testing_support::TempDir dir;
    std::vector<ZSourceData> sources{
        {"ResourceList", Text("{\"bundles\":[]}"), {}},
        {"ui/main", Repetitive(2'500'000), {}},
        {"noise", Noise(1'100'000), {}},
        {"empty", {}, {}},
    };
    std::vector<ZlibFilesPack::FileEntry> files;
    for (size_t i = 0; i < sources.size(); ++i) {
        auto path = dir / ("src" + std::to_string(i));
        WriteFile(path, sources[i].data);
        files.push_back({sources[i].name, path.string()});
    }
    std::vector<std::pair<size_t, uint64_t>> seen;
    int64_t length = ZlibFilesPack::GeneratePackFromFiles(
        (dir / "files.pack").string(), files, [&](size_t entry, uint64_t read) { seen.emplace_back(entry, read); });
    ZlibFilesPack::GeneratePack((dir / "memory.pack").string(), sources);
    EXPECT_EQ(ReadFile(dir / "files.pack"), ReadFile(dir / "memory.pack"));
    EXPECT_EQ(length, static_cast<int64_t>(std::filesystem::file_size(dir / "files.pack")));
    ASSERT_FALSE(seen.empty());
    // The callback receives the entry's position and the bytes read from it so far. The last call
    // therefore belongs to "noise" at its full size, as the empty entry after it makes no call.
    EXPECT_EQ(seen.back(), (std::pair<size_t, uint64_t>{2, 1'100'000}));
}

TEST(ZlibFilesPack, PackFromFilesLeavesNothingBehindWhenItFails) {
    testing_support::TempDir dir;
    WriteFile(dir / "a", Repetitive(10));
    WriteFile(dir / "old.pack", Text("older pack"));
    std::vector<ZlibFilesPack::FileEntry> tooMany;
    for (int i = 0; i < 100; ++i) tooMany.push_back({std::string(100, 'a') + std::to_string(i), (dir / "a").string()});
    const std::vector<ZlibFilesPack::FileEntry> missing{{"a", (dir / "a").string()}, {"b", (dir / "nope").string()}};
    // The lists fail for different reasons: tooMany has an index of 11,198 bytes, while missing
    // names a second file that does not exist after a first one that does.
    const std::vector<ZlibFilesPack::FileEntry>* lists[] = {&tooMany, &missing};
    for (const auto* files : lists) {
        EXPECT_THROW(ZlibFilesPack::GeneratePackFromFiles((dir / "old.pack").string(), *files), orv::PackError);
        EXPECT_EQ(ReadFile(dir / "old.pack"), Text("older pack"));
        EXPECT_FALSE(std::filesystem::exists(dir / "old.pack.part"));
    }
}
