/*
 * Checks packing and unpacking through CompressManager against real files in a temporary folder.
 * Packs are laid out by hand or encoded with the chunk writer, then unpacked as a routine stepped
 * frame by frame, in a single call, or from a pack file, and the written files are compared with
 * the raw input. The unpacker's state is shared and static, so the fixture resets it around each
 * test. Broken packs must give a set error, keep the entries finished before the fault and leave
 * no partial files.
 */
#include "packs/CompressManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/TempDir.h"
#include "packs/LZ4ChunkWriter.h"
#include "packs/PackError.h"
#include "packs/PackLog.h"
#include "packs/PackTestData.h"
#include "packs/ZlibFilesPack.h"

using namespace packs_test;
using orv::CompressManager;
namespace fs = std::filesystem;

namespace {

// Encodes with the writer that belongs to the program, so these tests cover the round trip; chunks
// that must be wrong are put together by hand instead.
Bytes Stream(const Bytes& raw) {
    return orv::packs::EncodeChunkStream(raw.data(), raw.size());
}

// Each test gets its own folder, with the save folder "data" one level down. That leaves room
// above it to see whether an entry escaped from the save folder.
class CompressManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CompressManager::ResetForTests();
        CompressManager::SetPersistentDataPath((dir / "data").string());
        fs::create_directory(dir / "data");
        // The sink captures this fixture, so TearDown has to remove it before the fixture and its
        // log list are gone.
        orv::packs::SetLogSink(
            [this](orv::packs::LogLevel, std::string_view text) { logs.emplace_back(text); });
    }
    void TearDown() override {
        orv::packs::SetLogSink(nullptr);
        CompressManager::ResetForTests();
    }
    fs::path Data(const std::string& name) const { return dir / "data" / name; }

    testing_support::TempDir dir;
    std::vector<std::string> logs;
};

// Entries "a", "b", "c": each a 1.5 MB stream, so each takes several frames.
Bytes ThreeEntryPack(std::vector<Bytes>& raws) {
    // One input that compresses well, one that hardly does and one of five bytes, so the entries
    // differ widely in the work they need. The entry named ResourceList is saved with the
    // extension .dat, the others with .bnd3d.
    raws = {Repetitive(1'500'000), Noise(1'200'000), Text("third")};
    return HandPack({{"a", Stream(raws[0])}, {"b", Stream(raws[1])}, {"ResourceList", Stream(raws[2])}});
}

}  // namespace

TEST_F(CompressManagerTest, UnpacksOverFramesOnASchedulerOrNested) {
    // Runs the same pack twice: first with the inner routines handed to the loop's starter, then
    // with an empty starter, where they run nested in the outer routine. Results and progress must
    // be the same.
    for (bool onScheduler : {true, false}) {
        SCOPED_TRACE(onScheduler ? "scheduler" : "nested");
        orv::packs::ManualRoutineLoop loop;
        CompressManager::SetRoutineStarter(onScheduler ? loop.Starter() : orv::packs::RoutineStarter{});
        std::vector<Bytes> raws;
        Bytes pack = ThreeEntryPack(raws);
        EXPECT_EQ(CompressManager::decompressProgress(), 0.0f);

        loop.Start(CompressManager::DataReadAndDecompress(pack));
        std::vector<float> seen;
        int frames = 0;
        while (loop.RunFrame()) {
            ++frames;
            // Keeps a value only when it changes, so the list does not depend on how many frames
            // an entry takes.
            if (seen.empty() || seen.back() != CompressManager::decompressProgress()) {
                seen.push_back(CompressManager::decompressProgress());
            }
        }
        seen.push_back(CompressManager::decompressProgress());  // after the end
        // GoogleTest evaluates the streamed part only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(loop.Errors().empty()) << loop.Errors().front();
        EXPECT_GT(frames, 6);
        // Progress counts finished entries, not bytes: with three entries it moves by thirds
        // although their sizes differ greatly. It falls back to 0 once the routine is over, so 1
        // is only visible while the routine still runs.
        EXPECT_EQ(seen, (std::vector<float>{0.0f, 1.0f / 3, 2.0f / 3, 1.0f, 0.0f}));
        EXPECT_EQ(ReadFile(Data("a.bnd3d")), raws[0]);
        EXPECT_EQ(ReadFile(Data("b.bnd3d")), raws[1]);
        EXPECT_EQ(ReadFile(Data("ResourceList.dat")), raws[2]);
        // Without this the second pass could succeed on the files left by the first.
        fs::remove_all(dir / "data");
        fs::create_directory(dir / "data");
    }
}

TEST_F(CompressManagerTest, EmptyAndShortPacksEndNormallyWithoutFiles) {
    Bytes empty = HandPack({});
    Bytes whole = HandPack({{"a", Stream(Text("abc"))}});
    // The index of this pack takes 19 bytes (8 + 10 + 1 for the name), so 12 bytes hold the two
    // leading numbers but not the whole index. Such a pack counts as having nothing to unpack, not
    // as an error.
    Bytes shorterThanIndex(whole.begin(), whole.begin() + 12);
    for (const Bytes& pack : {empty, shorterThanIndex}) {
        orv::packs::RunToEnd(CompressManager::DataReadAndDecompress(pack));
        CompressManager::DataReadAndDeCompressTest(pack, (dir / "data").string());
        EXPECT_EQ(CompressManager::decompressProgress(), 0.0f);
        EXPECT_TRUE(fs::is_empty(dir / "data"));
    }
}

TEST_F(CompressManagerTest, FailedPacksFailInBothFormsAndKeepEarlierEntries) {
    Bytes good = Stream(Repetitive(4000));
    Bytes corrupt;  // the block decodes to one byte fewer than the chunk says
    Bytes block = LZ4Block(Repetitive(4000));
    PutVarint(corrupt, 3);
    // The block really holds 4000 bytes. The block itself is intact, so only a comparison of the
    // decoded size with this number can find the fault.
    PutVarint(corrupt, 4001);
    PutVarint(corrupt, block.size());
    corrupt.insert(corrupt.end(), block.begin(), block.end());
    Bytes truncated = HandPack({{"first", good}, {"second", good}});
    // The index still gives the full size of "second", so the data runs out inside that entry
    // while "first" is complete.
    truncated.resize(truncated.size() - 10);

    // The two error texts differ only for the corrupt entry: the routine ends with the decoder's
    // own message, while the one-call form names the entry.
    struct Case {
        const char* what;
        Bytes pack;
        std::string routineError;  // text the routine ends with
        std::string oneCallError;  // text of the one-call form
        std::vector<std::string> written;
    } cases[] = {
        {"data ends early",
         truncated,
         "Pack data ends inside entry \"second\"",
         "Pack data ends inside entry \"second\"",
         {"first.bnd3d"}},
        {"corrupt entry",
         HandPack({{"first", good}, {"bad", corrupt}, {"after", good}}),
         orv::pack_errors::kCorruptBlock,
         "Decompress Error : bad",
         {"first.bnd3d"}},
        {"refused name",
         HandPack({{"first", good}, {"../evil", good}, {"after", good}}),
         "Pack entry name \"../evil\" refused: it would write outside the save folder",
         "Pack entry name \"../evil\" refused: it would write outside the save folder",
         {"first.bnd3d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        orv::packs::ManualRoutineLoop loop;
        CompressManager::SetRoutineStarter(loop.Starter());
        loop.Start(CompressManager::DataReadAndDecompress(c.pack));
        loop.RunUntilIdle();
        ASSERT_FALSE(loop.Errors().empty());
        // Only the last error is compared, as the list may hold more than one when inner routines
        // run on the loop too.
        EXPECT_EQ(loop.Errors().back(), c.routineError);
        EXPECT_EQ(CompressManager::decompressProgress(), 0.0f);
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(dir / "data"))
            files.push_back(e.path().filename().string());
        // The order of a directory listing is unspecified, so both lists are sorted before they
        // are compared. An extra file, such as one from the entry after the fault, fails the check
        // as well.
        std::sort(files.begin(), files.end());
        std::vector<std::string> expected = c.written;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files, expected);
        // From the save folder "data", the name "../evil" would lead to this place in the folder
        // above.
        EXPECT_FALSE(fs::exists(dir / "evil.bnd3d"));
        fs::remove_all(dir / "data");
        fs::create_directory(dir / "data");

        try {
            CompressManager::DataReadAndDeCompressTest(c.pack, (dir / "data").string());
            // Reached only when no exception came; without it a pack that wrongly unpacks would
            // pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const orv::PackError& e) {
            EXPECT_EQ(e.what(), c.oneCallError);
        }
        EXPECT_FALSE(fs::exists(dir / "evil.bnd3d"));
        fs::remove_all(dir / "data");
        fs::create_directory(dir / "data");
    }
    // A failed pack leaves the unpacker ready for the next one.
    CompressManager::DataReadAndDeCompressTest(HandPack({{"next", good}}), (dir / "data").string());
    EXPECT_EQ(ReadFile(Data("next.bnd3d")), Repetitive(4000));
}

TEST_F(CompressManagerTest, IndexOverTheHeaderBufferIsAnError) {
    Bytes pack;
    PutInt(pack, 20000);
    PutInt(pack, 1);
    // The pack is longer than its claimed index of 20000 bytes. Otherwise it would count as a
    // short pack and end normally instead of reaching the size check.
    pack.resize(30000, 0);
    EXPECT_THROW(CompressManager::DataReadAndDeCompressTest(pack, (dir / "data").string()), orv::PackError);
    try {
        orv::packs::RunToEnd(CompressManager::DataReadAndDecompress(pack));
        ADD_FAILURE() << "no error";
    } catch (const orv::PackError& e) {
        EXPECT_STREQ(e.what(), "ReadInfos Info Error");
    }
}

TEST_F(CompressManagerTest, DecodesSingleFilesOneBufferPerFrame) {
    Bytes raw = Repetitive(3'100'000);
    Bytes stream = Stream(raw);
    WriteFile(dir / "in.lz4", stream);
    int frames = 0;
    // The callback counts the frames: 3,100,000 bytes fill the buffer three times and leave
    // 100,000 for a fourth round, hence at least 4.
    orv::packs::RunToEnd(CompressManager::Decompress(stream, Data("m.bin").string()), [&] { ++frames; });
    EXPECT_GE(frames, 4);  // 3.1 MB through a 1,000,000-byte buffer
    EXPECT_EQ(ReadFile(Data("m.bin")), raw);
    orv::packs::RunToEnd(CompressManager::Decompress((dir / "in.lz4").string(), Data("f.bin").string()));
    EXPECT_EQ(ReadFile(Data("f.bin")), raw);
    // Without a target path the decoded bytes are returned at once and no file is written.
    EXPECT_EQ(CompressManager::Decompress(stream), raw);
    EXPECT_TRUE(CompressManager::DecompressCheck(stream, Data("c.bin").string()));
    EXPECT_EQ(ReadFile(Data("c.bin")), raw);

    // An empty stream gives an empty file.
    EXPECT_TRUE(CompressManager::DecompressCheck({}, Data("e.bin").string()));
    EXPECT_TRUE(fs::exists(Data("e.bin")) && fs::file_size(Data("e.bin")) == 0);
}

// The forms report the same fault differently: DecompressCheck returns false and logs one line,
// while the routine and the in-memory form throw PackError.
TEST_F(CompressManagerTest, FailedSingleFileDecodesLeaveNoPartialFile) {
    Bytes raw = Noise(1'500'000);
    Bytes stream = Stream(raw);
    // The cut is near the end, so output has already been produced when the fault is found. That
    // makes this a test of the clean-up and not just of an early refusal.
    stream.resize(stream.size() - 100);  // second chunk cut short
    EXPECT_FALSE(CompressManager::DecompressCheck(stream, Data("c.bin").string()));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(orv::pack_errors::kEndOfStream), std::string::npos);
    EXPECT_THROW(orv::packs::RunToEnd(CompressManager::Decompress(stream, Data("r.bin").string())),
                 orv::PackError);
    EXPECT_THROW(CompressManager::Decompress(stream), orv::PackError);
    EXPECT_TRUE(fs::is_empty(dir / "data"));  // neither the files nor their temporary files
}

// Every writer replaces its target only once the new contents are whole: a
// failure leaves the older file of that name as it was.
TEST_F(CompressManagerTest, FailedWritesKeepTheOlderFile) {
    const Bytes old = Text("older, intact contents");
    Bytes cut = Stream(Noise(1'500'000));
    cut.resize(cut.size() - 100);
    Bytes good = Stream(Repetitive(5000));
    WriteFile(dir / "cut.lz4", cut);
    // Each case names the file that its action would replace. The loop puts older contents there
    // first, runs the action and expects them unchanged.
    struct Case {
        const char* what;
        std::string target;
        std::function<void()> run;
    } cases[] = {
        {"DecompressCheck", "c.bin", [&] { EXPECT_FALSE(CompressManager::DecompressCheck(cut, Data("c.bin").string())); }},
        {"Decompress bytes", "r.bin",
         [&] { EXPECT_ANY_THROW(orv::packs::RunToEnd(CompressManager::Decompress(cut, Data("r.bin").string()))); }},
        {"Decompress file", "f.bin",
         [&] {
             EXPECT_ANY_THROW(orv::packs::RunToEnd(
                 CompressManager::Decompress((dir / "cut.lz4").string(), Data("f.bin").string())));
         }},
        {"Compress missing file", "x.lz4",
         [&] { EXPECT_FALSE(CompressManager::Compress((dir / "missing").string(), Data("x.lz4").string())); }},
        {"pack routine", "bad.bnd3d",
         [&] {
             orv::packs::ManualRoutineLoop loop;
             CompressManager::SetRoutineStarter(loop.Starter());
             // The entry "ok" comes first, so the failure strikes after one file was written and
             // while "bad.bnd3d" is being replaced.
             loop.Start(CompressManager::DataReadAndDecompress(HandPack({{"ok", good}, {"bad", cut}})));
             loop.RunUntilIdle();
             EXPECT_EQ(loop.Errors().size(), 1u);
             // The starter belongs to a loop that ends with this lambda, so it is taken out before
             // later cases start routines.
             CompressManager::SetRoutineStarter(nullptr);
         }},
        {"pack one call", "bad.bnd3d",
         [&] {
             EXPECT_THROW(CompressManager::DataReadAndDeCompressTest(HandPack({{"ok", good}, {"bad", cut}}),
                                                                      (dir / "data").string()),
                          orv::PackError);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Data(c.target), old);
        c.run();
        EXPECT_EQ(ReadFile(Data(c.target)), old);
        // New contents are collected in a file ending in .part; one that stays behind would mean
        // that the failed write did not clean up.
        for (const auto& e : fs::directory_iterator(dir / "data"))
            EXPECT_NE(e.path().extension(), ".part") << e.path();
        fs::remove_all(dir / "data");
        fs::create_directory(dir / "data");
    }
}

TEST_F(CompressManagerTest, CompressesFilesAndBytes) {
    Bytes raw = Repetitive(1'234'567);
    WriteFile(dir / "in.bin", raw);
    WriteFile(dir / "empty.bin", {});
    EXPECT_TRUE(CompressManager::Compress((dir / "in.bin").string(), Data("f.lz4").string()));
    EXPECT_TRUE(CompressManager::Compress(raw, Data("m.lz4").string()));
    // Input from a file and from memory must be cut into the same chunks, so the two outputs are
    // equal byte for byte.
    EXPECT_EQ(ReadFile(Data("f.lz4")), ReadFile(Data("m.lz4")));
    EXPECT_EQ(CompressManager::Decompress(ReadFile(Data("f.lz4"))), raw);
    EXPECT_TRUE(CompressManager::Compress((dir / "empty.bin").string(), Data("e.lz4").string()));
    EXPECT_EQ(fs::file_size(Data("e.lz4")), 0u);

    EXPECT_FALSE(CompressManager::Compress((dir / "missing.bin").string(), Data("x.lz4").string()));
    // Compress does not create the folders of its target, in contrast to unpacking, which creates
    // those in an entry's name. It returns false here.
    EXPECT_FALSE(CompressManager::Compress(raw, (dir / "no" / "such" / "x.lz4").string()));
}

TEST_F(CompressManagerTest, DisposeDuringARoutineIsSafeAndFailsThatPack) {
    std::vector<Bytes> raws;
    Bytes pack = ThreeEntryPack(raws);
    for (int framesBefore : {3, 8}) {  // before the first entry, inside the entries
        orv::packs::ManualRoutineLoop loop;
        loop.Start(CompressManager::DataReadAndDecompress(pack));
        for (int i = 0; i < framesBefore; ++i) loop.RunFrame();
        CompressManager::Dispose();
        EXPECT_EQ(CompressManager::decompressProgress(), 0.0f);  // a fresh instance
        // The loop still holds the routine of the disposed unpacker. On its next steps that
        // routine has to notice the disposal and end with this one error, rather than carry on
        // with the fresh instance.
        loop.RunUntilIdle();
        EXPECT_EQ(loop.Errors(),
                  std::vector<std::string>{"The unpacker was disposed while a pack was unpacked"})
            << framesBefore;
    }
}

TEST_F(CompressManagerTest, UnpackingNeedsThePersistentDataFolder) {
    CompressManager::SetPersistentDataPath("");
    // A pack without entries unpacks normally when the folder is set, so the exception here can
    // only be about the folder.
    EXPECT_THROW(orv::packs::RunToEnd(CompressManager::DataReadAndDecompress(HandPack({}))), orv::PackError);
}

TEST_F(CompressManagerTest, ReadRangesOutsideTheDataAreRefused) {
    Bytes pack = HandPack({{"a", Stream(Text("abc"))}});
    orv::CompressBase& unpacker = CompressManager::compressBase();
    // The calls below go straight to the unpacker and not through CompressManager's own functions,
    // so the save folder is set by hand.
    unpacker.SavePath = (dir / "data").string();
    // Covers a negative offset, a length past the end, an offset and length that fit singly but
    // end 5 bytes too far, a sum that would overflow 64 bits, and a negative length. The overflow
    // case fails any check that simply adds the two numbers.
    const std::pair<int64_t, int64_t> ranges[] = {
        {-1, 4}, {0, 1000}, {5, static_cast<int64_t>(pack.size())}, {INT64_MAX, 1}, {0, -1}};
    for (auto [off, len] : ranges) {
        EXPECT_THROW(unpacker.ReadInfoTest(pack, off, len), orv::PackError) << off << "," << len;
        EXPECT_THROW(unpacker.ReadFileTest(pack, off, len), orv::PackError) << off << "," << len;
        EXPECT_THROW(orv::packs::RunToEnd(unpacker.ReadFile(pack, off, len)), orv::PackError)
            << off << "," << len;
    }
    EXPECT_TRUE(fs::is_empty(dir / "data"));
}

TEST_F(CompressManagerTest, UnpacksEntriesIntoNewSubfoldersInEveryForm) {
    const Bytes raw = Repetitive(300'000);
    // Slashes in a name stand for subfolders, which the unpacker has to create. The entry "a/b/c"
    // has an empty stream and must still give a file.
    Bytes pack = HandPack({{"img/ui/main", Stream(raw)}, {"ResourceList", Stream(Text("list"))}, {"a/b/c", Stream({})}});
    WriteFile(dir / "p.pack", pack);
    enum Form { Routine, OneCall, FromFile };
    for (Form form : {Routine, OneCall, FromFile}) {
        SCOPED_TRACE(form);
        // Removes the subfolders made by the previous form, so each form has to create them
        // itself.
        fs::remove_all(dir / "data");
        fs::create_directory(dir / "data");
        if (form == Routine) orv::packs::RunToEnd(CompressManager::DataReadAndDecompress(pack));
        if (form == OneCall) CompressManager::DataReadAndDeCompressTest(pack, (dir / "data").string());
        if (form == FromFile)
            orv::packs::RunToEnd(CompressManager::UnpackFile((dir / "p.pack").string(), (dir / "data").string()));
        EXPECT_EQ(ReadFile(Data("img/ui/main.bnd3d")), raw);
        EXPECT_EQ(ReadFile(Data("ResourceList.dat")), Text("list"));
        EXPECT_TRUE(fs::exists(Data("a/b/c.bnd3d")));
    }
}

TEST_F(CompressManagerTest, UnpackingAPackFileFollowsThePackRules) {
    const Bytes good = Stream(Repetitive(2'500'000));
    Bytes whole = HandPack({{"first", good}, {"second", good}});
    Bytes cut = whole;
    cut.resize(cut.size() - 10);
    // The bad entry is one chunk written out: flags 3, raw size 10, block size 2 and two bytes
    // that do not decode to 10 bytes.
    Bytes corrupt = HandPack({{"first", good}, {"bad", Bytes{3, 10, 2, 0xFF, 0xFF}}});
    Bytes bigIndex;
    PutInt(bigIndex, 20000);
    PutInt(bigIndex, 1);
    bigIndex.resize(30000, 0);
    // An empty error text means that the routine must end normally. The field indexRead tells
    // whether the entry list is available afterwards: a pack that fails in its data still has one,
    // while a pack shorter than its index ends without an error and without a list.
    struct Case {
        const char* what;
        Bytes pack;
        std::string error;
        std::vector<std::string> written;
        bool indexRead;
    } cases[] = {
        {"whole", whole, "", {"first.bnd3d", "second.bnd3d"}, true},
        {"empty pack", HandPack({}), "", {}, true},
        {"shorter than its index", Bytes(whole.begin(), whole.begin() + 12), "", {}, false},
        {"shorter than 8 bytes", Bytes{1, 2, 3}, "", {}, false},
        {"data ends early", cut, "Pack data ends inside entry \"second\"", {"first.bnd3d"}, true},
        {"corrupt entry", corrupt, orv::pack_errors::kCorruptBlock, {"first.bnd3d"}, true},
        {"index too large", bigIndex, orv::pack_errors::kInfoError, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "data");
        fs::create_directory(dir / "data");
        WriteFile(dir / "p.pack", c.pack);
        orv::packs::ManualRoutineLoop loop;
        loop.Start(CompressManager::UnpackFile((dir / "p.pack").string(), (dir / "data").string()));
        std::vector<float> progress;
        while (loop.RunFrame()) progress.push_back(CompressManager::decompressProgress());
        // The whole list is compared, so a second error fails the test just as a missing one does.
        EXPECT_EQ(loop.Errors(), c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        EXPECT_EQ(CompressManager::compressBase().FileInfos().has_value(), c.indexRead);
        EXPECT_EQ(CompressManager::decompressProgress(), 0.0f);
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(dir / "data")) files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.written);
        if (std::string(c.what) == "whole") {
            // Two entries make the progress 1/2 after the first. The value must be seen between
            // frames, since it is 0 again at the end.
            EXPECT_NE(std::find(progress.begin(), progress.end(), 0.5f), progress.end());
            EXPECT_EQ(ReadFile(Data("second.bnd3d")), Repetitive(2'500'000));
        }
    }
    // The index size of a file shorter than its index is known to the caller.
    EXPECT_EQ(CompressManager::compressBase().PackHeader().infosSize, 20000);
}

TEST_F(CompressManagerTest, APackFileStartedOverAnotherEndsTheOlderOneAsFailed) {
    std::vector<Bytes> raws;
    WriteFile(dir / "three.pack", ThreeEntryPack(raws));
    WriteFile(dir / "one.pack", HandPack({{"only", Stream(Text("only"))}}));
    orv::packs::ManualRoutineLoop loop;
    loop.Start(CompressManager::UnpackFile((dir / "three.pack").string(), (dir / "data").string()));
    // Two frames are too few to finish the 1.5 MB entry, so the older routine is stopped with work
    // still under way.
    for (int i = 0; i < 2; ++i) loop.RunFrame();  // inside the first entry
    loop.Start(CompressManager::UnpackFile((dir / "one.pack").string(), (dir / "data").string()));
    loop.RunUntilIdle();
    // Exactly one error, from the older routine; the newer pack must finish without one although
    // both ran on the same loop.
    EXPECT_EQ(loop.Errors(), std::vector<std::string>{"Unpacking was stopped: another pack was started"});
    EXPECT_EQ(ReadFile(Data("only.bnd3d")), Text("only"));
    // The second entry of the older pack was never reached, so its file must not exist.
    EXPECT_FALSE(fs::exists(Data("b.bnd3d")));
    EXPECT_EQ(CompressManager::decompressProgress(), 0.0f);
}
