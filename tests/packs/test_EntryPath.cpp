#include "packs/EntryPath.h"

#include <gtest/gtest.h>

#include "packs/PackError.h"

using orv::packs::EntryOutputPath;
using orv::packs::IsSafeEntryName;

TEST(EntryPath, RefusesNamesThatCouldLeaveTheSaveFolder) {
    const std::string refused[] = {"",     "/etc/passwd", "..",  "../x", "a/../../x", "a/..",
                                   "a\\b", "..\\x",       "C:x", "C:/x", "x:stream",  std::string("a\0b", 3)};
    for (const auto& name : refused) EXPECT_FALSE(IsSafeEntryName(name)) << name;
    const std::string accepted[] = {"ResourceList", "ui/main", "a..b", "..x", "x..", "dir/.hidden", "日本"};
    for (const auto& name : accepted) EXPECT_TRUE(IsSafeEntryName(name)) << name;
}

TEST(EntryPath, JoinsFolderAndNameWithOneSlash) {
    EXPECT_EQ(EntryOutputPath("data/", "a", ".dat"), "data/a.dat");
    EXPECT_EQ(EntryOutputPath("data", "ui/b", ".bnd3d"), "data/ui/b.bnd3d");
    EXPECT_THROW(EntryOutputPath("data", "../b", ".bnd3d"), orv::PackError);
}
