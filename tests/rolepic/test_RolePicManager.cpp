// The archive registry over real files in a temporary "Jma" folder and a
// packaged first pack given through the reader seam.
#include "rolepic/RolePicManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "common/TempDir.h"
#include "rolepic/JmaIndex.h"
#include "rolepic/JmxaWriter.h"
#include "rolepic/RolepicTestSupport.h"

namespace {

using orv::ERolePart;
using orv::RolePicManager;
using orv::tools::JmpWriter;
using orv::tools::JmxaEntry;

// A one-frame picture whose pixels are all `fill`, so tests can tell pictures apart.
JmxaEntry Picture(ERolePart filedPart, uint16_t picId, uint8_t fill) {
    // The frame is filed under animation 8 because FillOf reads slot (8, 0); change the number in
    // one helper and the other finds nothing.
    JmpWriter w;
    w.AddFrame(8, orv::tools::MakeFrame(10, 10, 2, 2, 4, 4, fill));
    // filedPart is the part the archive entry claims. The registry may list the picture under
    // another one, as the Clothes entry 3332 shows below.
    return {filedPart, picId, w.JmpData(), w.JxtData()};
}

// Returns the first pixel byte, or 0 when the picture, its frame or the pixel data is missing.
// Test pictures therefore need a non-zero fill, or a failed lookup would look like a match.
uint8_t FillOf(const std::shared_ptr<orv::Jmp>& jmp) {
    auto bmp = jmp ? jmp->GetBmp(8, 0) : nullptr;
    return bmp && !bmp->data.empty() ? bmp->data[0] : 0;
}

// Compares whole lines, so "Hair Count = 1" is not matched by "Hair Count = 10".
int Count(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// RolePicManager keeps its state in statics, so the fixture resets it on both sides of a test.
// Tests write archives first and call Init themselves, since Init is what picks up the folder's
// contents.
class RolePicManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RolePicManager::Reset();
        RolePicManager::SetPersistentDataPath(dir.path());
        std::filesystem::create_directories(dir / "Jma");
        // The lambda holds the fixture pointer and looks at firstPack on each call, so a test can
        // supply the pack after SetUp or even after Init. The counter goes up before the name
        // check, so refused requests count too.
        RolePicManager::SetPackagedFileReader([this](const std::string& name) -> std::optional<std::vector<uint8_t>> {
            ++packagedReads;
            if (name != RolePicManager::kFirstPackName || !firstPack) return std::nullopt;
            return firstPack;
        });
    }
    // Runs before the fixture's members are destroyed, so the manager is reset while the temporary
    // folder still exists.
    void TearDown() override { RolePicManager::Reset(); }

    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // when this returns. An existing file of that name is replaced; the Jma folder must already
    // exist.
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir / "Jma" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The same id goes into the file name and the archive contents, which keeps the two in step;
    // tests that need a mismatch call WriteFile directly.
    void WriteArchive(uint16_t packageId, const std::vector<JmxaEntry>& entries) {
        WriteFile(orv::JmaFileName(packageId), orv::tools::WriteJmxa(packageId, entries));
    }

    testing_support::TempDir dir;
    rolepic_test::LogCapture log;
    // Empty means the application package has no first pack, and the reader then answers nullopt.
    std::optional<std::vector<uint8_t>> firstPack;
    int packagedReads = 0;
};

// Hair 120 is in both archives with fills 20 and 21, so the fill read back tells which archive
// supplied it.
TEST_F(RolePicManagerTest, LaterArchiveWinsAndCapesAreFiledUnderCape) {
    WriteArchive(1, {Picture(ERolePart::Hair, 120, 20), Picture(ERolePart::Clothes, 3332, 30),
                     Picture(ERolePart::Clothes, 3001, 40)});
    WriteArchive(2, {Picture(ERolePart::Hair, 120, 21)});
    RolePicManager::Init();

    EXPECT_EQ(FillOf(RolePicManager::Get(ERolePart::Hair, 120, std::nullopt)), 21);
    // The index entry itself must name package 2; otherwise the blob would be looked for in the
    // wrong file.
    EXPECT_EQ(RolePicManager::jmpInfos().at(ERolePart::Hair).at(120).packageId, 2);
    EXPECT_EQ(FillOf(RolePicManager::Get(ERolePart::Cape, 3332, std::nullopt)), 30);
    // Filing under Cape is a move, not a copy: the part named in the archive no longer finds 3332,
    // while 3001 from the same archive stays under Clothes.
    EXPECT_EQ(RolePicManager::Get(ERolePart::Clothes, 3332, std::nullopt), nullptr);
    EXPECT_EQ(FillOf(RolePicManager::GetJMP(ERolePart::Clothes, 3001, std::nullopt)), 40);

    const auto lines = log.Texts();
    EXPECT_EQ(Count(lines, "Import All JMA Finished !!"), 1);
    // The counts are of distinct ids, so the two Hair 120 entries make one. Clothes drops from two
    // entries to one because 3332 went to Cape.
    EXPECT_EQ(Count(lines, "Hair Count = 1"), 1);
    EXPECT_EQ(Count(lines, "Cape Count = 1"), 1);
    EXPECT_EQ(Count(lines, "Clothes Count = 1"), 1);
    // A part without pictures still gets its count line.
    EXPECT_EQ(Count(lines, "Body Count = 0"), 1);
    EXPECT_EQ(Count(lines, "JMP [Clothes][3332] Not Found !!"), 1);
}

TEST_F(RolePicManagerTest, MissingIdsAndIdZero) {
    WriteArchive(1, {Picture(ERolePart::Body, 1001, 20)});
    RolePicManager::Init();
    // Init has already logged its summary, so silence is measured against this baseline and not
    // against an empty log.
    const size_t before = log.Texts().size();
    EXPECT_EQ(RolePicManager::Get(ERolePart::Body, 0, std::nullopt), nullptr);
    EXPECT_EQ(log.Texts().size(), before);  // id 0 is silent
    // A non-zero id that is not registered also gives null, but leaves a line behind.
    EXPECT_EQ(RolePicManager::Get(ERolePart::Hair, 5, std::nullopt), nullptr);
    EXPECT_EQ(log.Texts().back(), "JMP [Hair][5] Not Found !!");
}

TEST_F(RolePicManagerTest, StreamSwitchesOnceEachWayIncludingTheFirstPack) {
    WriteArchive(3, {Picture(ERolePart::Body, 1001, 20), Picture(ERolePart::Hair, 120, 21)});
    // The writer splits the pack in two: packBytes holds the blobs and comes through the reader,
    // while indexArchive goes into the Jma folder so that Init can list the pictures.
    auto pack = orv::tools::WriteFirstPack({Picture(ERolePart::Helm, 301, 50)});
    firstPack = pack.packBytes;
    WriteFile("JMA_00000.jmxa", pack.indexArchive);  // index only; the blobs are packaged
    RolePicManager::Init();

    // Picks out the switch lines in log order; rfind with position 0 tests for a prefix.
    auto switches = [this] {
        std::vector<std::string> out;
        for (const auto& line : log.Texts())
            if (line.rfind("Switch FileStream To ", 0) == 0) out.push_back(line);
        return out;
    };
    EXPECT_EQ(FillOf(RolePicManager::Get(ERolePart::Body, 1001, std::nullopt)), 20);
    EXPECT_EQ(FillOf(RolePicManager::Get(ERolePart::Hair, 120, std::nullopt)), 21);
    // Two pictures from package 3 cause one switch, logged for the id that triggered it. A second
    // open would add a line ending in 120.
    EXPECT_EQ(switches(), std::vector<std::string>{"Switch FileStream To JMA_00003.jmxa For 1001"});
    EXPECT_EQ(RolePicManager::jmaPackageId(), 3);

    EXPECT_EQ(FillOf(RolePicManager::Get(ERolePart::Helm, 301, std::nullopt)), 50);
    EXPECT_EQ(switches().back(), "Switch FileStream To JMA_00000.jmxa For 301");
    // One read in total up to here, so neither Init nor the two lookups in package 3 touched the
    // packaged file.
    EXPECT_EQ(packagedReads, 1);
    EXPECT_EQ(FillOf(RolePicManager::Get(ERolePart::Body, 1001, std::nullopt)), 20);
    // The sequence is package 3, package 0, package 3. Going back needs a new switch because the
    // manager has one current archive at a time.
    EXPECT_EQ(switches().size(), 3u);
    EXPECT_EQ(switches().back(), "Switch FileStream To JMA_00003.jmxa For 1001");
}

// The index lists Helm 301, but firstPack is still empty, so the open fails after the lookup has
// succeeded.
TEST_F(RolePicManagerTest, FailedOpenKeepsTheNewPackageAndRetries) {
    auto pack = orv::tools::WriteFirstPack({Picture(ERolePart::Helm, 301, 50)});
    WriteFile("JMA_00000.jmxa", pack.indexArchive);
    RolePicManager::Init();
    EXPECT_THROW(RolePicManager::Get(ERolePart::Helm, 301, std::nullopt), std::runtime_error);  // no first pack
    EXPECT_FALSE(RolePicManager::hasOpenArchive());
    EXPECT_EQ(RolePicManager::jmaPackageId(), 0);
    // The package id already reads 0, so comparing ids alone would take the archive for open. The
    // next Get must see that nothing is open and ask the reader again.
    firstPack = pack.packBytes;
    EXPECT_EQ(FillOf(RolePicManager::Get(ERolePart::Helm, 301, std::nullopt)), 50);
}

TEST_F(RolePicManagerTest, BrokenArchiveIsSkippedAndTheOthersLoad) {
    WriteArchive(1, {Picture(ERolePart::Body, 1001, 20)});
    // The cut leaves the first entry whole, so a loader that registered entries as it went would
    // leave Hair 120 behind. The empty Hair map below shows that an archive is taken whole or not
    // at all.
    auto broken = orv::tools::WriteJmxa(2, {Picture(ERolePart::Hair, 120, 21), Picture(ERolePart::Hair, 121, 22)});
    broken.resize(100);  // the second index entry is cut off
    WriteFile("JMA_00002.jmxa", broken);
    WriteFile("JMA_00004.jmxa", {7});  // shorter than its count
    WriteArchive(3, {Picture(ERolePart::Boots, 501, 23)});
    RolePicManager::Init();

    EXPECT_EQ(FillOf(RolePicManager::Get(ERolePart::Body, 1001, std::nullopt)), 20);
    EXPECT_EQ(FillOf(RolePicManager::Get(ERolePart::Boots, 501, std::nullopt)), 23);
    // at() would throw on a missing key, so this also shows that Init makes a map for a part that
    // has no pictures.
    EXPECT_TRUE(RolePicManager::jmpInfos().at(ERolePart::Hair).empty());  // nothing of the broken one
    const auto lines = log.Texts();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Skipped archive JMA_0000", 0) == 0; }),
              2);
    EXPECT_EQ(Count(lines, "Import All JMA Finished !!"), 1);
}

// File 1 lists Body 7 as lying in package 9 with a size of 0x7FFFFFF0, or 2147483632 bytes, which
// still fits a signed 32-bit integer.
TEST_F(RolePicManagerTest, BlobSizeBeyondItsArchiveIsRefused) {
    // An entry naming another package cannot be checked at Init; its read is.
    WriteFile("JMA_00001.jmxa", orv::tools::WriteJmxaIndex({{ERolePart::Body, 7, 9, 0, 0x7FFFFFF0, {}}}));
    // Package 9 really exists and is small, so the open succeeds and the size is what makes the
    // read fail.
    WriteArchive(9, {Picture(ERolePart::Body, 1001, 20)});
    RolePicManager::Init();
    EXPECT_THROW(RolePicManager::Get(ERolePart::Body, 7, std::nullopt), std::runtime_error);
}

TEST_F(RolePicManagerTest, NoFolderInitTwiceAndClear) {
    std::filesystem::remove_all(dir / "Jma");
    RolePicManager::Init();
    auto lines = log.Texts();
    // Two lines come before the per-part counts. This is an ASSERT because the lines are indexed
    // below.
    ASSERT_EQ(lines.size(), 2u + orv::ROLE_PART_COUNT);
    EXPECT_EQ(lines[1], "Import All JMA Finished !!");
    for (int part = 0; part < orv::ROLE_PART_COUNT; ++part)
        EXPECT_EQ(lines[2 + static_cast<size_t>(part)],
                  orv::RolePartName(static_cast<ERolePart>(part)) + " Count = 0");

    // A second Init starts from empty maps and sees the new archive.
    std::filesystem::create_directories(dir / "Jma");
    WriteArchive(1, {Picture(ERolePart::Body, 1001, 20)});
    RolePicManager::Init();
    RolePicManager::Init();
    EXPECT_EQ(RolePicManager::jmpInfos().at(ERolePart::Body).size(), 1u);
    EXPECT_EQ(FillOf(RolePicManager::Get(ERolePart::Body, 1001, std::nullopt)), 20);

    RolePicManager::Clear();
    // Clear drops the per-part maps themselves, whereas Init leaves an empty one for a part
    // without pictures. That is why Get throws out_of_range here instead of returning null.
    EXPECT_TRUE(RolePicManager::jmpInfos().empty());
    EXPECT_FALSE(RolePicManager::hasOpenArchive());
    EXPECT_EQ(RolePicManager::jmaPackageId(), 0);
    EXPECT_THROW(RolePicManager::Get(ERolePart::Body, 1001, std::nullopt), std::out_of_range);
    // No path is set again, so Clear must keep the one from SetUp.
    RolePicManager::Init();
    EXPECT_EQ(FillOf(RolePicManager::Get(ERolePart::Body, 1001, std::nullopt)), 20);
}

TEST_F(RolePicManagerTest, ActionsArePassedToTheReader) {
    JmpWriter w;
    w.AddFrame(0, orv::tools::MakeFrame(10, 10, 0, 0, 2, 2));
    w.AddFrame(8, orv::tools::MakeFrame(10, 10, 0, 0, 2, 2));
    WriteArchive(1, {{ERolePart::Body, 1001, w.JmpData(), w.JxtData()}});
    RolePicManager::Init();
    // The list limits which poses are decoded: the blob holds animations 0 and 8, and asking for 8
    // leaves the slot of animation 0 null.
    auto jmp = RolePicManager::Get(ERolePart::Body, 1001, std::vector<int>{8});
    ASSERT_TRUE(jmp);
    EXPECT_EQ(jmp->GetBmp(0, 0), nullptr);
    EXPECT_NE(jmp->GetBmp(8, 0), nullptr);
}

// A blob's head is read, and its archive switched to, where GetBlob runs; its
// pixels are read later, possibly on other threads at once, from the archive
// it was found in, whatever the manager has switched to or cleared meanwhile.
TEST_F(RolePicManagerTest, BlobsReadOnOtherThreadsAfterSwitchesAndClear) {
    std::vector<JmxaEntry> many;
    // The fills run from 101 to 112, a different one for each id, so a read from the wrong offset
    // or archive shows up as a wrong value.
    for (uint16_t id = 1; id <= 12; ++id) many.push_back(Picture(ERolePart::Body, id, static_cast<uint8_t>(100 + id)));
    WriteArchive(3, many);
    auto pack = orv::tools::WriteFirstPack({Picture(ERolePart::Helm, 301, 50)});
    firstPack = pack.packBytes;
    WriteFile("JMA_00000.jmxa", pack.indexArchive);
    RolePicManager::Init();

    std::vector<RolePicManager::JmpBlob> blobs;
    for (uint16_t id = 1; id <= 12; ++id) {
        blobs.push_back(*RolePicManager::GetBlob(ERolePart::Body, id));
        // The Helm picture sits in package 0, so fetching id 7 afterwards has to switch back to
        // package 3, which the log count below confirms.
        if (id == 6) blobs.push_back(*RolePicManager::GetBlob(ERolePart::Helm, 301));  // switches away and back
    }
    EXPECT_EQ(Count(log.Texts(), "Switch FileStream To JMA_00003.jmxa For 7"), 1);
    for (const auto& blob : blobs) {
        EXPECT_LT(blob.head.size(), blob.size);  // the pixels were not read yet
        EXPECT_NO_THROW(blob.Check(std::nullopt));
    }
    // Drops the index and the open archive before any pixels are read, so a blob has to carry what
    // its own read needs.
    RolePicManager::Clear();
    const size_t linesAfterFetching = log.Texts().size();

    constexpr int kThreads = 4;
    // Sized before the threads start, so the references they hold stay valid, and no two threads
    // write to the same vector.
    std::vector<std::vector<uint8_t>> fills(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&blobs, &fill = fills[t]] {
            // The scratch buffer is reused from blob to blob but belongs to one thread; sharing it
            // would be a data race.
            std::vector<uint8_t> buffer;
            for (int round = 0; round < 20; ++round)
                for (const auto& blob : blobs) fill.push_back(FillOf(blob.Read(std::nullopt, &buffer)));
        });
    }
    // The results may be read only after the joins, which also order the threads' writes before
    // the checks.
    for (auto& thread : threads) thread.join();

    std::vector<uint8_t> expected;
    // Rebuilds the fetch order: 101 to 106, then 50 for the Helm, then 107 to 112, 13 values in
    // all.
    for (uint16_t id = 1; id <= 12; ++id) {
        expected.push_back(static_cast<uint8_t>(100 + id));
        if (id == 6) expected.push_back(50);
    }
    for (int t = 0; t < kThreads; ++t) {
        // 13 blobs over 20 rounds make 260 values. Index 19, for example, is 19 % 13 = 6 in the
        // second round, the Helm's 50.
        ASSERT_EQ(fills[t].size(), expected.size() * 20);
        for (size_t i = 0; i < fills[t].size(); ++i) EXPECT_EQ(fills[t][i], expected[i % expected.size()]) << i;
    }
    EXPECT_EQ(log.Texts().size(), linesAfterFetching);  // reading logs nothing and switches nothing
    EXPECT_FALSE(RolePicManager::hasOpenArchive());
}

}  // namespace
