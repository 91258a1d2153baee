/*
 * Runs the orvtool command line once for each table row, in one scratch directory, and checks the
 * exit code together with a fragment of what was printed: 0 for success, 1 when a valid command
 * fails on its input, 2 when the command line itself is wrong.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/orvtool/ToolRunner.h"

using namespace tools_test;

TEST(OrvtoolMain, ExitCodesTellSuccessFailureAndUsage) {
    testing_support::TempDir dir;
    // Gives one decrypt-script row a path that exists but is a directory; missing.lua is not
    // created, so the two rows fail for different reasons.
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string where;  // "out" or "err"
        std::string text;
    } cases[] = {
        {{"--version"}, 0, "out", "orvtool "},
        {{"--help"}, 0, "out", "Exit codes: 0 success"},
        {{"frobnicate"}, 2, "err", "unknown command \"frobnicate\""},
        {{}, 2, "err", "A subcommand is required"},
        {{"compress"}, 2, "err", "input is required"},
        {{"pack", "folder"}, 2, "err", "--output is required"},
        {{"decrypt-script", "folder"}, 1, "err", "folder: not a file"},
        {{"decrypt-script", "missing.lua"}, 1, "err", "missing.lua: no such file"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(dir, c.args);
        // The row without arguments has no args[0] to read, so it gets a fixed label.
        const std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(run.exitCode, c.exitCode) << label << ": " << run.err;
        EXPECT_TRUE(Contains(c.where == "out" ? run.out : run.err, c.text)) << label << ": " << run.out << run.err;
    }
}
