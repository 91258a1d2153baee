// The staging files an interrupted run leaves are removed at the next start;
// files of other names, installed ones among them, stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/TempDir.h"
#include "resources/LocalFiles.h"

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& path) {
    // The names carry folders such as Lua/Logic, which have to exist before the file can be
    // opened.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

TEST(StagingLeftovers, OnlyStagingNamesGoAtAnyDepth) {
    testing_support::TempDir dir;
    const fs::path data = dir.path() / "data";
    // Covers ".download" with a number, the same with ".part" behind it, and a bare ".part" after
    // a name.
    const char* leftovers[] = {"Lua/Logic/Game.lua.download3", "ResourceList.dat.download12",
                               "ETCJmg/demo_bg.jmg.download14.part", "ui.bnd3d.part"};
    // Near misses: no number, a letter in place of or after the number, nothing before ".part",
    // and no dot before "download".
    const char* kept[] = {"Lua/Logic/Game.lua", "ResourceList.dat", "ETCJmg/demo_bg.jmg",
                          "notes.download", "a.downloadX", "b.download3x", ".part", "download7"};
    for (const char* name : leftovers) Touch(data / name);
    for (const char* name : kept) Touch(data / name);

    EXPECT_EQ(orv::RemoveStagingLeftovers(data), std::size(leftovers));
    for (const char* name : leftovers) EXPECT_FALSE(fs::exists(data / name)) << name;
    for (const char* name : kept) EXPECT_TRUE(fs::exists(data / name)) << name;
    // A second pass finds nothing, so the count is of files removed in that call.
    EXPECT_EQ(orv::RemoveStagingLeftovers(data), 0u);
}

TEST(StagingLeftovers, NoFolderOrAnEmptyPathRemovesNothing) {
    testing_support::TempDir dir;
    EXPECT_EQ(orv::RemoveStagingLeftovers(dir.path() / "missing"), 0u);
    // An empty path must not be taken for the current folder.
    EXPECT_EQ(orv::RemoveStagingLeftovers(""), 0u);
}

}  // namespace
