/*
 * These tests run the compress and decompress commands of orvtool on small made-up files and check
 * exit codes, messages and the bytes left on disk. Two of them are about failures, where the input
 * and any older output must stay as they were. The third sends data through standard input and
 * output and back, then compares the result with a file-to-file run.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/orvtool/ToolRunner.h"
#include "packs/PackTestData.h"

using namespace tools_test;
using namespace packs_test;
namespace fs = std::filesystem;

TEST(CompressCommands, RefuseToWriteOverTheirOwnInput) {
    testing_support::TempDir dir;
    const Bytes raw = Repetitive(50'000);
    WriteFile(dir / "x.bin", raw);
    fs::create_directory(dir / "sub");
    // A second name for the same file, which a comparison of path texts would not notice.
    fs::create_symlink(dir / "x.bin", dir / "link.bin");
    const std::vector<std::vector<std::string>> cases = {
        {"compress", "x.bin", "-o", "x.bin"},
        {"compress", "x.bin", "-o", "sub/../x.bin"},
        {"compress", "x.bin", "-o", "link.bin"},
        {"decompress", "x.bin", "-o", "./x.bin"},
    };
    for (const auto& args : cases) {
        // The cases share x.bin, so each one relies on the runs before it having left the file
        // alone.
        ToolRun run = RunTool(dir, args);
        // args[3] is the output path, the part that tells the cases apart.
        EXPECT_EQ(run.exitCode, 1) << args[3];
        EXPECT_TRUE(Contains(run.err, "input and output are the same file")) << run.err;
        EXPECT_EQ(ReadFile(dir / "x.bin"), raw) << args[3];
    }
}

TEST(CompressCommands, FailuresNameTheFilesAndLeaveTheOlderOutput) {
    testing_support::TempDir dir;
    // Noise stands for a file that is not compressed data, so decompressing it must fail.
    WriteFile(dir / "plain.bin", Noise(3000));
    WriteFile(dir / "old.out", Text("older output"));
    fs::create_directory(dir / "folder");
    struct Case {
        std::vector<std::string> args;
        // The first message stops after the colon, leaving the reason open; the others are given
        // up to their reason.
        std::string message;
    } cases[] = {
        {{"decompress", "plain.bin", "-o", "old.out"}, "cannot decompress plain.bin into old.out: "},
        {{"compress", "missing.bin", "-o", "old.out"}, "cannot compress missing.bin into old.out: file does not exist"},
        {{"compress", "folder", "-o", "old.out"}, "cannot compress folder into old.out: it is not a file"},
        {{"compress", "plain.bin", "-o", "no/such/x.lz4"},
         "cannot compress plain.bin into no/such/x.lz4: folder does not exist"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(dir, c.args);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        // Checked after every case, also after the last one, which names a different output.
        EXPECT_EQ(ReadFile(dir / "old.out"), Text("older output"));
    }
    // No temporary .part file may remain in the folder after the failures.
    for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_NE(e.path().extension(), ".part");
}

TEST(CompressCommands, StandardStreamsCarryOnlyTheData) {
    testing_support::TempDir dir;
    const Bytes raw = Repetitive(2'300'000);
    WriteFile(dir / "in.bin", raw);
    ToolRun compressed = RunTool(dir, {"compress", "-", "-o", "-"}, (dir / "in.bin").string());
    ASSERT_EQ(compressed.exitCode, 0) << compressed.err;
    const Bytes stream(compressed.out.begin(), compressed.out.end());
    // Repetitive data must shrink below a tenth, here under 230000 bytes, so a mere copy would
    // fail.
    EXPECT_LT(stream.size(), raw.size() / 10);
    // With the data on standard output, the summary has to go to standard error, or it would end
    // up inside the stream.
    EXPECT_TRUE(Contains(compressed.err, "compressed - (2300000 bytes) into -"));
    EXPECT_FALSE(Contains(compressed.err, "\r"));  // no progress lines into a file

    WriteFile(dir / "in.lz4", stream);
    ToolRun decoded = RunTool(dir, {"decompress", "-", "-o", "-"}, (dir / "in.lz4").string());
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_EQ(Bytes(decoded.out.begin(), decoded.out.end()), raw);

    // File to file: the summary goes to standard output, once.
    ToolRun toFile = RunTool(dir, {"compress", "in.bin", "-o", "f.lz4"});
    EXPECT_EQ(toFile.exitCode, 0);
    // The same input gives the same bytes whether it comes from a file or a stream.
    EXPECT_EQ(ReadFile(dir / "f.lz4"), stream);
    // The whole output is compared, so any additional line would fail the test.
    EXPECT_EQ(toFile.out, "compressed in.bin (2300000 bytes) into f.lz4 (" + std::to_string(stream.size()) + " bytes)\n");
    EXPECT_EQ(toFile.err, "");
}
