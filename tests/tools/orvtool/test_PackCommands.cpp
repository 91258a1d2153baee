/*
 * Runs orvtool's pack, list and unpack commands on small files in a temporary folder and checks
 * exit codes, messages and the files they leave. Well-formed packs are made by the tool itself,
 * while odd or damaged ones are built by HandPack from streams encoded here, since the pack
 * command refuses some of those names. Exit code 0 can still come with warnings on the error
 * stream, 1 means refused or broken input and 2 a wrong command line. One test runs the tool under
 * a terminal, because progress is drawn only there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tools/orvtool/ToolRunner.h"
#include "packs/LZ4ChunkWriter.h"
#include "packs/PackTestData.h"

using namespace tools_test;
using namespace packs_test;
namespace fs = std::filesystem;

namespace {
// HandPack takes entry data that is already encoded, so each raw text passes through here first.
Bytes Stream(const Bytes& raw) { return orv::packs::EncodeChunkStream(raw.data(), raw.size()); }
}  // namespace

TEST(PackCommands, PacksFoldersByRelativeNameAndUnpacksIntoSubfolders) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "content" / "ui" / "icons");
    WriteFile(dir / "content" / "ResourceList.txt", Text("list"));
    // The contents differ in kind on purpose: a long repetitive file that compresses well, and
    // noise that hardly compresses at all. Both have to come back byte for byte.
    WriteFile(dir / "content" / "ui" / "main.prefab", Repetitive(1'500'000));
    WriteFile(dir / "content" / "ui" / "icons" / "a.png", Noise(4000));
    WriteFile(dir / "extra.bin", Text("extra"));

    ToolRun packed = RunTool(dir, {"pack", "content", "extra.bin", "-o", "out.pack"});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    EXPECT_TRUE(Contains(packed.out, "packed 4 entries")) << packed.out;
    // Output goes to a capture and not to a terminal here, so no progress line, which begins with
    // a carriage return, may appear.
    EXPECT_FALSE(Contains(packed.out + packed.err, "\r"));

    ToolRun listed = RunTool(dir, {"list", "out.pack"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // Folder entries sorted by name, then the file as given.
    std::vector<size_t> at;
    // The blank after each name keeps a longer name with the same beginning from matching.
    for (const char* name : {"ResourceList ", "ui/icons/a ", "ui/main ", "extra "}) at.push_back(listed.out.find(name));
    // A name that is not found gives npos, the largest value. In the middle it breaks the order,
    // but at the end it would still count as sorted, so the last position is checked on its own.
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()) && at.back() != std::string::npos) << listed.out;

    ToolRun unpacked = RunTool(dir, {"unpack", "out.pack", "-o", "data"});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
    EXPECT_EQ(unpacked.out, "unpacked 4 entries into data\n");
    // An entry name carries no extension, so unpack has to choose one: ResourceList becomes .dat
    // and the other entries .bnd3d, whatever the source files were called.
    EXPECT_EQ(ReadFile(dir / "data" / "ResourceList.dat"), Text("list"));
    EXPECT_EQ(ReadFile(dir / "data" / "ui" / "main.bnd3d"), Repetitive(1'500'000));
    EXPECT_EQ(ReadFile(dir / "data" / "ui" / "icons" / "a.bnd3d"), Noise(4000));
    EXPECT_EQ(ReadFile(dir / "data" / "extra.bnd3d"), Text("extra"));
}

// The output of most cases already exists with known contents, which shows that a refusal comes
// before anything is written.
TEST(PackCommands, RefusesEntriesThatWouldCollideOrEscape) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    WriteFile(dir / "a" / "x.txt", Text("1"));
    WriteFile(dir / "b" / "x.bin", Text("2"));
    WriteFile(dir / "old.pack", Text("older pack"));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"pack", "a/x.txt", "b/x.bin", "-o", "old.pack"}, "entry name \"x\" comes from both a/x.txt and b/x.bin"},
        {{"pack", "a", "b/x.bin", "-o", "old.pack"}, "entry name \"x\" comes from both a/x.txt and b/x.bin"},
        {{"pack", "a/x.txt", "-n", "../x", "-o", "old.pack"}, "entry name \"../x\" would not unpack inside a folder"},
        {{"pack", "a/x.txt", "-o", "a/x.txt"}, "input and output are the same file"},
    };
    // The cases share one folder. That works only because each refused run leaves the files as
    // they were, which the two reads below confirm.
    for (const Case& c : cases) {
        ToolRun run = RunTool(dir, c.args);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_EQ(ReadFile(dir / "old.pack"), Text("older pack"));
        // In the last case this file is input and output at once; opening it for writing first
        // would have emptied it.
        EXPECT_EQ(ReadFile(dir / "a" / "x.txt"), Text("1"));
    }
    // One name cannot serve two inputs, so this counts as wrong usage and not as a collision.
    EXPECT_EQ(RunTool(dir, {"pack", "a/x.txt", "b/x.bin", "-n", "one", "-o", "p.pack"}).exitCode, 2);
}

TEST(PackCommands, ShortPacksAreNothingToUnpackButNotAPackToList) {
    testing_support::TempDir dir;
    Bytes whole = HandPack({{"a", Stream(Text("abc"))}});
    // Twelve bytes are enough to read how large the index is, 19 bytes, but not the index itself.
    // The two bytes of tiny.pack do not even hold the header, hence the other message.
    WriteFile(dir / "short.pack", Bytes(whole.begin(), whole.begin() + 12));
    WriteFile(dir / "tiny.pack", Bytes{1, 2});
    const std::string indexText = "short.pack: not a pack: index of 19 bytes is larger than the file (12 bytes)";

    ToolRun unpacked = RunTool(dir, {"unpack", "short.pack", "-o", "data"});
    // Unpack treats such a file as holding nothing: it warns, creates the empty output folder and
    // succeeds. List is asked about the pack itself and so fails on the same file.
    EXPECT_EQ(unpacked.exitCode, 0);
    EXPECT_TRUE(Contains(unpacked.err, "warning: " + indexText + "; nothing unpacked")) << unpacked.err;
    EXPECT_TRUE(fs::is_empty(dir / "data"));

    ToolRun listed = RunTool(dir, {"list", "short.pack"});
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_TRUE(Contains(listed.err, indexText)) << listed.err;
    ToolRun tiny = RunTool(dir, {"list", "tiny.pack"});
    EXPECT_EQ(tiny.exitCode, 1);
    EXPECT_TRUE(Contains(tiny.err, "tiny.pack: not a pack: the file of 2 bytes is shorter than a pack header"));

    Bytes cut = HandPack({{"a", Stream(Repetitive(5000))}});
    // The index stays whole and still gives the full size, so list can name the 5 missing bytes
    // without decoding. Unpack notices only when the data of entry "a" runs out.
    cut.resize(cut.size() - 5);
    WriteFile(dir / "cut.pack", cut);
    ToolRun cutList = RunTool(dir, {"list", "cut.pack"});
    EXPECT_EQ(cutList.exitCode, 1);
    EXPECT_TRUE(Contains(cutList.err, "cut.pack: the file is 5 bytes shorter than its index says")) << cutList.err;
    ToolRun cutUnpack = RunTool(dir, {"unpack", "cut.pack", "-o", "data"});
    EXPECT_EQ(cutUnpack.exitCode, 1);
    EXPECT_TRUE(Contains(cutUnpack.err, "cut.pack: Pack data ends inside entry \"a\"")) << cutUnpack.err;
}

TEST(PackCommands, ListingEscapesNamesAndWarnsAboutRefusedOnes) {
    testing_support::TempDir dir;
    const Bytes data = Stream(Text("x"));
    // All four entries can share one stream, as only the names matter. The hex escape in the first
    // name ends at the bracket, which is no hex digit.
    WriteFile(dir / "odd.pack", HandPack({{"clear\x1b[2Jscreen", data}, {"../up", data}, {"same", data}, {"same", data}}));
    ToolRun listed = RunTool(dir, {"list", "odd.pack"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_TRUE(Contains(listed.out, "clear\\x1b[2Jscreen"));
    // The raw escape byte must not reach either output, or a listed name could control the
    // terminal.
    EXPECT_FALSE(Contains(listed.out + listed.err, "\x1b"));
    EXPECT_TRUE(Contains(listed.err, "warning: entry \"../up\" would be refused by unpack"));
    EXPECT_TRUE(Contains(listed.err, "warning: entry name \"same\" appears 2 times"));
}

TEST(PackCommands, ProgressIsDrawnOnATerminalAndEndsInTheSummary) {
    // A machine without script(1) skips the test instead of failing it.
    if (std::system("command -v script > /dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) for a terminal";
    testing_support::TempDir dir;
    WriteFile(dir / "big.bin", Repetitive(3'000'000));
    // script(1) gives the tool a terminal and copies what it drew.
    std::string command = "cd " + Quote(dir.path().string()) + " && script -qec " +
                          Quote(Quote(ORVTOOL_PATH) + " pack big.bin -o p.pack") + " /dev/null > seen.txt 2>&1";
    // The folder is changed first, so seen.txt lands in it. The tool path is quoted twice because
    // two shells read it: the one started here and the one script starts. With -e script passes on
    // the exit code of the tool, so 0 means the pack was written too.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string seen = Slurp(dir / "seen.txt");
    EXPECT_TRUE(Contains(seen, "\r[1/1] big ")) << seen;
    EXPECT_TRUE(Contains(seen, "packed 1 entries (3000000 bytes) into p.pack")) << seen;
}
