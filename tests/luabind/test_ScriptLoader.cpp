/*
 * Checks how a script name becomes a file and its bytes, using real files in a temporary folder.
 * Each lookup carries an Origin: names from scripts have to stay inside the search folders, while
 * native code may also give a full path elsewhere. Read throws when nothing is found, and TryRead
 * returns an empty optional. The loader starts with one search folder, and tests add further
 * folders or a read hook as needed.
 */
#include "luabind/ScriptLoader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/TempDir.h"
#include "luabind/Error.h"

namespace {

using luabind::ScriptLoader;
using Origin = luabind::ScriptLoader::Origin;

// Binary mode keeps the bytes as given on every platform. The stream is a temporary that closes at
// the end of the statement, so the file is complete before a loader reads it.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class ScriptLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write(dir / "scripts/Logic/Game.lua", "game");
        Write(dir / "scripts/x.lua", "x");
        // Lies beside the scripts folder, not in it, so reading it means that a lookup left the
        // search path.
        Write(dir / "outside.lua", "secret");
        loader.AddSearchPath((dir.path() / "scripts").string());
    }
    // Declared before loader, so the folder is still there while the loader is destroyed.
    testing_support::TempDir dir;
    ScriptLoader loader;
};

TEST_F(ScriptLoaderTest, NamesWithAndWithoutSuffixFindTheSameFile) {
    EXPECT_EQ(loader.Read("Logic/Game", Origin::Native).bytes, "game");
    EXPECT_EQ(loader.Read("Logic/Game.lua", Origin::Native).file, loader.Read("Logic/Game", Origin::Native).file);
    // The chunk name is relative to the search folder and has the suffix even when the request
    // left it out. The leading @ is Lua's mark for a chunk that came from a file.
    EXPECT_EQ(loader.Read("Logic/Game", Origin::Native).chunkName, "@Logic/Game.lua");
}

TEST_F(ScriptLoaderTest, ModuleNamesMapDotsToFolders) {
    EXPECT_EQ(ScriptLoader::ModuleFileName("Logic.Game"), "Logic/Game.lua");
    EXPECT_EQ(loader.TryRead(ScriptLoader::ModuleFileName("Logic.Game"), Origin::Script)->bytes, "game");
}

TEST_F(ScriptLoaderTest, MissingScriptErrorNamesIt) {
    try {
        loader.Read("Logic/Nothing", Origin::Native);
        FAIL() << "no error";
    } catch (const luabind::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("Logic/Nothing"), std::string::npos) << e.what();
    }
}

TEST_F(ScriptLoaderTest, RelativeSearchPathIsRejected) {
    try {
        loader.AddSearchPath("data/Lua");
        FAIL() << "no error";
    } catch (const luabind::Error& e) {
        EXPECT_STREQ(e.what(), "data/Lua is not a full path");
    }
    // Still only the folder from SetUp: a rejected path is not added.
    EXPECT_EQ(loader.SearchPaths().size(), 1u);
}

TEST_F(ScriptLoaderTest, FirstSearchPathWithTheFileWins) {
    Write(dir / "second/x.lua", "second x");
    Write(dir / "second/only.lua", "only");
    // A search path may also be a pattern, with ? standing for the script name. Both folders hold
    // x.lua, so the earlier one answers for x, and only is found by moving on to the second.
    loader.AddSearchPath((dir.path() / "second/?.lua").string());
    EXPECT_EQ(loader.Read("x", Origin::Native).bytes, "x");
    EXPECT_EQ(loader.Read("only", Origin::Native).bytes, "only");
}

TEST_F(ScriptLoaderTest, FullPathFromNativeCodeIsUsedAsIs) {
    EXPECT_EQ(loader.Read((dir.path() / "outside.lua").string(), Origin::Native).bytes, "secret");
    EXPECT_EQ(loader.Read((dir.path() / "outside").string(), Origin::Native).bytes, "secret");
}

TEST_F(ScriptLoaderTest, ScriptNamesCannotLeaveTheSearchFolders) {
    // The second name goes into Logic, back to scripts and then out. The last one begins with the
    // search folder's own path, so comparing the start of the unresolved text would wrongly let it
    // through.
    const std::string escapes[] = {
        "../outside",
        "Logic/../../outside",
        (dir.path() / "outside.lua").string(),
        (dir.path() / "scripts/../outside.lua").string(),
    };
    for (const auto& name : escapes) {
        EXPECT_THROW(loader.Read(name, Origin::Script), luabind::ScriptError) << name;
    }
    // Relative escapes are refused for native callers too; only full paths pass.
    EXPECT_THROW(loader.Read("../outside", Origin::Native), luabind::ScriptError);
    // ".." that stays inside is fine, and so is a full path inside.
    EXPECT_EQ(loader.Read("Logic/../x", Origin::Script).bytes, "x");
    EXPECT_EQ(loader.Read((dir.path() / "scripts/x.lua").string(), Origin::Script).bytes, "x");
}

TEST_F(ScriptLoaderTest, ReadHookSeesFileAndBytes) {
    std::filesystem::path seen;
    // What the hook returns replaces the file's bytes. The file name it receives is already
    // resolved, suffix included.
    loader.SetReadHook([&](const std::filesystem::path& file, std::string bytes) {
        seen = file;
        return "decoded " + bytes;
    });
    EXPECT_EQ(loader.Read("x", Origin::Native).bytes, "decoded x");
    EXPECT_EQ(seen.filename(), "x.lua");
}

TEST_F(ScriptLoaderTest, FoldersAreNotScripts) {
    // The name matches a script exactly, so finding an existing path is not enough; it must not be
    // a folder.
    std::filesystem::create_directories(dir / "scripts/folder.lua");
    EXPECT_FALSE(loader.TryRead("folder.lua", Origin::Native).has_value());
    EXPECT_FALSE(loader.TryRead("", Origin::Native).has_value());
}

}  // namespace
