/*
 * Checks how entry names from a pack become file paths under a save folder. The first two tests
 * work on strings alone: a name is accepted or refused, then joined to folder and extension. The
 * others run PrepareEntryFile on a temporary directory, where existing files and symbolic links
 * can change where an ordinary-looking name ends up.
 */
#include "packs/EntryPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/TempDir.h"
#include "packs/PackError.h"

using orv::packs::EntryOutputPath;
using orv::packs::IsSafeEntryName;

TEST(EntryPath, RefusesNamesThatCouldLeaveTheSaveFolder) {
    // The explicit length 3 on the last item keeps its embedded zero byte. Built from the literal
    // alone, the string would end after "a" and the case would test a plain name.
    const std::string refused[] = {"",     "/etc/passwd", "..",  "../x", "a/../../x", "a/..",
                                   "a\\b", "..\\x",       "C:x", "C:/x", "x:stream",  std::string("a\0b", 3)};
    for (const auto& name : refused) EXPECT_FALSE(IsSafeEntryName(name)) << name;
    // Two dots matter only as a whole path component, so "a..b", "..x" and "x.." stay ordinary
    // names.
    const std::string accepted[] = {"ResourceList", "ui/main", "a..b", "..x", "x..", "dir/.hidden", "日本"};
    for (const auto& name : accepted) EXPECT_TRUE(IsSafeEntryName(name)) << name;
}

TEST(EntryPath, JoinsFolderAndNameWithOneSlash) {
    EXPECT_EQ(EntryOutputPath("data/", "a", ".dat"), "data/a.dat");
    EXPECT_EQ(EntryOutputPath("data", "ui/b", ".bnd3d"), "data/ui/b.bnd3d");
    EXPECT_THROW(EntryOutputPath("data", "../b", ".bnd3d"), orv::PackError);
}

namespace {
namespace fs = std::filesystem;

// Turns a thrown PackError into its text, so a test can tell one cause of refusal from another.
std::string Refusal(const std::string& save, const std::string& name) {
    try {
        orv::packs::PrepareEntryFile(save, name, ".bnd3d");
    } catch (const orv::PackError& e) {
        return e.what();
    }
    // Searching the empty string for part of a message finds nothing, so a missing error fails the
    // check.
    return "";
}
}  // namespace

TEST(EntryPath, PreparingAnEntryMakesItsFoldersInsideTheSaveFolder) {
    testing_support::TempDir dir;
    const std::string save = (dir / "save").string();
    std::string path = orv::packs::PrepareEntryFile(save, "img/ui/main", ".bnd3d");
    EXPECT_TRUE(fs::is_directory(dir / "save" / "img" / "ui"));
    // The returned path starts from the canonical save folder. Comparing it with the plain path
    // would fail wherever the temporary directory is itself reached through a link.
    EXPECT_EQ(fs::path(path), fs::canonical(dir / "save") / "img" / "ui" / "main.bnd3d");
    EXPECT_EQ(orv::packs::PrepareEntryFile(save, "top", ".dat"), (fs::canonical(dir / "save") / "top.dat").string());

    // A file in the way of a folder is an error, not a silent overwrite.
    std::ofstream(dir / "save" / "plain") << "x";
    EXPECT_NE(Refusal(save, "plain/x").find("a file of that name is in the way"), std::string::npos);
}

TEST(EntryPath, LinksBelowTheSaveFolderNeverLeadOutsideIt) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "save" / "inner");
    fs::create_directories(dir / "outside");
    std::ofstream(dir / "outside" / "victim.bnd3d") << "keep";
    fs::create_directory_symlink(dir / "outside", dir / "save" / "out");
    // Here the link is the output file itself, not a folder on the way: "victim" plus ".bnd3d"
    // hits it exactly.
    fs::create_symlink(dir / "outside" / "victim.bnd3d", dir / "save" / "victim.bnd3d");
    fs::create_directory_symlink(dir / "save" / "inner", dir / "save" / "alias");
    const std::string save = (dir / "save").string();

    const char* refused[] = {"out/victim", "out/new/deeper/x", "victim"};
    for (const char* name : refused) {
        EXPECT_NE(Refusal(save, name).find("leads outside"), std::string::npos) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "outside" / "new"));  // nothing made outside on the way
    // A link that stays inside is followed.
    EXPECT_EQ(fs::path(orv::packs::PrepareEntryFile(save, "alias/a", ".bnd3d")),
              fs::canonical(dir / "save" / "inner") / "a.bnd3d");
}
