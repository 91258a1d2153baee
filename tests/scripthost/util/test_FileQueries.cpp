/*
 * Checks file name patterns, directory listing, reading a text file, free space and the clock in
 * milliseconds. The file tests work in a temporary folder of their own, and a missing file or
 * folder is expected to throw rather than give an empty result.
 */
#include "scripthost/util/FileQueries.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/TempDir.h"

using namespace orv::files;

TEST(FileQueries, SearchPatterns) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // Case is ignored, the pattern must cover the whole name, "?" takes exactly one character and
    // "*" may take none.
    const Case cases[] = {
        {"a.txt", "*.txt", true},  {"a.TXT", "*.txt", true}, {"a.txt.bak", "*.txt", false},
        {"ab.txt", "?.txt", false}, {"a.txt", "?.txt", true}, {"anything", "*", true},
        {"", "*", true},            {"abc", "a*c", true},     {"abbbc", "a*b*c", true},
        {"ab", "a*c", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesSearchPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST(FileQueries, DirectoryFilesAreFullPathsWithoutSubfolders) {
    testing_support::TempDir dir;
    // Written with b first, while the result is expected in name order. Each stream is a temporary
    // that closes at the end of its statement.
    for (const char* name : {"b.jmg", "a.jmg", "c.txt"}) std::ofstream(dir / name) << "x";
    // A folder whose name fits the pattern, to show that folders are left out.
    std::filesystem::create_directory(dir / "sub.jmg");
    const auto files = GetDirectoryFiles(dir.path().string(), "*.jmg");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], (dir / "a.jmg").string());
    EXPECT_EQ(files[1], (dir / "b.jmg").string());
    EXPECT_THROW(GetDirectoryFiles((dir / "missing").string(), "*"), std::runtime_error);
}

TEST(FileQueries, FileTextAndSpace) {
    testing_support::TempDir dir;
    std::ofstream(dir / "t.txt") << "line1\nline2";
    EXPECT_EQ(ReadFileText((dir / "t.txt").string()), "line1\nline2");
    EXPECT_THROW(ReadFileText((dir / "none").string()), std::runtime_error);
    EXPECT_GT(AvailableBytes(dir.path().string()), 0);
    // The bound has 13 digits, so a count in seconds would fall far short.
    EXPECT_GT(MillisecondsSinceEpoch(), 1700000000000);
}
