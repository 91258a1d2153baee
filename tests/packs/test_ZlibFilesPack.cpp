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
    size_t off = 6;
    EXPECT_EQ(ZlibFilesPack::readstr(out, off), "h\xC3\xA9");
    EXPECT_EQ(off, out.size());

    EXPECT_THROW(ZlibFilesPack::readword(out, out.size() - 1), orv::PackError);
    EXPECT_THROW(ZlibFilesPack::readint(out, out.size() - 3), orv::PackError);
    Bytes shortText{5, 0, 'a'};
    off = 0;
    EXPECT_THROW(ZlibFilesPack::readstr(shortText, off), orv::PackError);
    EXPECT_THROW(ZlibFilesPack::writestr(sink, std::string(65536, 'x')), orv::PackError);
}

TEST(ZlibFilesPack, EmptySourceListWritesEightBytesThatUnpackToNothing) {
    testing_support::TempDir dir;
    std::vector<ZSourceData> none;
    EXPECT_EQ(ZlibFilesPack::GeneratePack((dir / "p.pack").string(), none), 8);
    Bytes pack = ReadFile(dir / "p.pack");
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
    EXPECT_EQ(sources[4].getinfo().cmpSize, 0);
    EXPECT_EQ(sources[2].getinfo().rawSize, 2'500'000);

    std::filesystem::create_directories(dir / "out" / "ui");
    orv::CompressManager::DataReadAndDeCompressTest(ReadFile(dir / "p.pack"), (dir / "out").string());
    EXPECT_EQ(ReadFile(dir / "out" / "ResourceList.dat"), sources[0].data);
    EXPECT_EQ(ReadFile(dir / "out" / "ResourceListOld.bnd3d"), sources[1].data);
    EXPECT_EQ(ReadFile(dir / "out" / "ui" / "main.bnd3d"), sources[2].data);
    EXPECT_EQ(ReadFile(dir / "out" / "noise.bnd3d"), sources[3].data);
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "empty.bnd3d"));
    EXPECT_EQ(std::filesystem::file_size(dir / "out" / "empty.bnd3d"), 0u);
    orv::CompressManager::ResetForTests();
}

TEST(ZlibFilesPack, IndexOverTheLimitFailsAfterWritingIt) {
    testing_support::TempDir dir;
    std::vector<ZSourceData> sources;
    for (int i = 0; i < 100; ++i)
        sources.push_back({std::string(100, 'a' + i % 26) + std::to_string(i), {1}, {}});
    try {
        ZlibFilesPack::GeneratePack((dir / "p.pack").string(), sources);
        FAIL() << "no error";
    } catch (const orv::PackError& e) {
        EXPECT_STREQ(e.what(), "ZlibFilesPack infos size not match");
    }
    EXPECT_GT(std::filesystem::file_size(dir / "p.pack"), 10240u);
}
