// orvtool verify-installed: a data folder installed from a tree (here by
// hand, as the client lays it out) passes; each kind of damage is named on
// a line of its own and makes the exit code 1.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>

#include "tools/orvtool/ToolRunner.h"

namespace tools_test {
namespace {

namespace fs = std::filesystem;

// An existing file is cut to the new contents, which the damage cases below rely on.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds a tree with the tool and then installs it by hand, so verify-installed is checked against
// a layout that the tool did not write itself. Each test starts from a folder without damage.
class VerifyInstalledTest : public testing::Test {
protected:
    void SetUp() override {
        Write(dir / "scripts/Logic/Game.lua", "print('game')");
        Write(dir / "content/data/Tables/Tables/items.txt", "items");
        Write(dir / "content/images/Jma/Jma/a_0.jmxa", std::string(30000, 'j'));
        Write(dir / "bundle-src/ui/hello.txt", "hello");
        fs::create_directories(dir / "content/bundles");
        ASSERT_EQ(RunTool(dir, {"bundle", "bundle-src", "-o", "content/bundles/ui.bnd3d"}).exitCode, 0);
        fs::create_directories(dir / "content/base/Base0");
        fs::copy_file(dir / "content/bundles/ui.bnd3d", dir / "content/base/Base0/ui.bnd3d");
        // The patch package holds a single file of plain text. Install() writes the same text
        // again, so the two have to be changed together.
        Write(dir / "content/patch/Patch1/notes.txt", "patch notes");
        ASSERT_EQ(RunTool(dir, {"update-tree", "scripts", "out", "--data-version", "v1", "--content", "content"}).exitCode, 0);
        // Last, because it copies from the finished tree.
        Install();
    }

    fs::path V(const std::string& name) const { return dir / "out/live/v1" / name; }

    // The client's layout: scripts and data files as served, image pack
    // files and bundles decoded, a package's files as <entry>.bnd3d, the
    // bundle list and both package lists recorded.
    void Install() {
        // The data folder has to exist first: fs::copy makes the Lua folder itself but not the
        // folders above it.
        fs::create_directories(data);
        fs::copy(V("LuaScripts/Lua"), data / "Lua", fs::copy_options::recursive);
        Write(data / "Tables/items.txt", Slurp(V("ResourcesPacked/Tables/items.txt")));
        Decode(V("ResourcesPacked/Jma/a_0.jmxa.lz4"), data / "Jma/a_0.jmxa");
        Decode(V("Android/Resources/ui.bnd3d"), data / "ui.bnd3d");
        // A package entry is installed without its old extension, so notes.txt arrives as
        // notes.bnd3d.
        Write(data / "notes.bnd3d", "patch notes");
        fs::copy_file(V("Android/Resources/ResourceList.dat"), data / "ResourceList.dat");
        auto packages = nlohmann::json::parse(Slurp(V("Android/BasePackage/BasePackageList.dat")));
        const auto patches = nlohmann::json::parse(Slurp(V("Android/PatchData/PatchDataList.dat")));
        // The patches are added to the base packages in one list, as the installed folder records
        // both in BasePackageList.dat. A patch with the name of a base package would replace its
        // entry.
        for (const auto& [name, info] : patches["bundles"].items()) packages["bundles"][name] = info;
        Write(data / "BasePackageList.dat", packages.dump(2));
    }
    void Decode(const fs::path& from, const fs::path& to) {
        fs::create_directories(to.parent_path());
        // A failure here leaves only Decode, and Install() goes on, but it counts as fatal, so the
        // test body is not run after SetUp.
        ASSERT_EQ(RunTool(dir, {"decompress", from.string(), "-o", to.string()}).exitCode, 0);
    }
    ToolRun Verify() { return RunTool(dir, {"verify-installed", data.string(), "--tree", "out"}); }

    testing_support::TempDir dir;
    // Has to be declared after dir: members are initialised in the order of their declaration, and
    // this one asks dir for its path.
    fs::path data = dir.path() / "data";
};

TEST_F(VerifyInstalledTest, AnInstalledFolderPasses) {
    const ToolRun run = Verify();
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // The five match the script, the table, the image archive, the bundle and the patch file. The
    // two recorded lists are not counted.
    EXPECT_TRUE(Contains(run.out, "5 installed files checked, 0 problems")) << run.out;
}

TEST_F(VerifyInstalledTest, EachKindOfDamageIsNamed) {
    // A short name for the table below, whose functions capture it by reference and run while it
    // is still alive.
    const fs::path d = data;
    const struct {
        const char* what;
        // Each function damages one thing only, and line is the beginning of the report expected
        // for it. The changed table has the same length as before, itemz for items, so its size
        // cannot give it away and the digest has to.
        std::function<void()> damage;
        const char* line;
    } cases[] = {
        {"a missing script", [&] { fs::remove(d / "Lua/Logic/Game.lua"); }, "problem: Lua/Logic/Game.lua: missing"},
        {"a changed data file", [&] { Write(d / "Tables/items.txt", "itemz"); }, "problem: Tables/items.txt: digest"},
        {"a short image file", [&] { Write(d / "Jma/a_0.jmxa", "j"); }, "problem: Jma/a_0.jmxa: size 1"},
        {"a corrupted bundle", [&] { Write(d / "ui.bnd3d", "not the bundle"); }, "problem: ui.bnd3d: CRC"},
        {"a missing patch file", [&] { fs::remove(d / "notes.bnd3d"); }, "problem: notes.bnd3d: missing"},
        {"a changed patch file", [&] { Write(d / "notes.bnd3d", "old notes"); }, "problem: notes.bnd3d: differs from the entry of package Patch1"},
        {"an unrecorded bundle", [&] { Write(d / "ResourceList.dat", R"({"bundles": {}, "version": "v1"})"); },
         "problem: ResourceList.dat: does not record ui"},
        {"an unrecorded patch", [&] { fs::copy_file(V("Android/BasePackage/BasePackageList.dat"), d / "BasePackageList.dat",
                                                    fs::copy_options::overwrite_existing); },
         "problem: BasePackageList.dat: does not record Patch1"},
        {"a staging file", [&] { Write(d / "Tables/items.txt.download3", "it"); }, "problem: Tables/items.txt.download3: a staging file"},
        {"a writer's temporary", [&] { Write(d / "ui.bnd3d.part", "u"); }, "problem: ui.bnd3d.part: a staging file"},
        {"a packed image file", [&] { Write(d / "Jma/a_0.jmxa.lz4", "z"); }, "problem: Jma/a_0.jmxa.lz4: a staging file"},
    };
    // Kept beside the data folder, since verify-installed would look at anything put inside it.
    const fs::path good = dir.path() / "good";
    fs::copy(data, good, fs::copy_options::recursive);
    for (const auto& c : cases) {
        c.damage();
        const ToolRun run = Verify();
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_TRUE(Contains(run.out, c.line)) << c.what << ":\n" << run.out;
        // The folder is replaced as a whole after each case: deleted files come back, and added
        // ones such as ui.bnd3d.part go away, which copying over it would not do.
        fs::remove_all(data);
        fs::copy(good, data, fs::copy_options::recursive);
    }
}

TEST_F(VerifyInstalledTest, ANameFromTheTreeNeverLeavesTheDataFolder) {
    // The list is added to the tree and not to the data folder, as the names to check come from
    // there. Seen from data, the entry leads to outside.txt in the folder above.
    Write(V("ResourcesPacked/Evil.dat"), "../outside.txt|D41D8CD98F00B204E9800998ECF8427E|0\n");
    // The file exists and has the listed size of 0, so it cannot be reported as missing or too
    // short. Only the check of the name itself can refuse it.
    Write(dir / "outside.txt", "");
    const ToolRun run = Verify();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.out, "would leave the data folder")) << run.out;
}

}  // namespace
}  // namespace tools_test
