// orvtool update-tree with a content folder and orvtool verify: a tree the
// tool writes verifies clean; each kind of damage is found and named.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "tools/orvtool/ToolRunner.h"

namespace tools_test {
namespace {

namespace fs = std::filesystem;

// Makes the folders on the way and replaces a file that is already there. The tests use it both to
// lay out the input and to damage the tree later.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The generator has a fixed seed and a sequence laid down by the standard, so the bytes are the
// same in each run. They hardly compress, which keeps the packed image file large.
std::string Noise(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

// Builds a complete tree before each test: scripts, a table, an image archive, a bundle and a base
// package. The order matters, as the bundle has to be made by the tool before it can be copied
// into Base0, and the content has to be in place before update-tree reads it.
class UpdateTreeCommandTest : public testing::Test {
protected:
    void SetUp() override {
        Write(dir / "scripts/Logic/Game.lua", "print('game')");
        Write(dir / "content/data/Tables/Tables/items.txt", "items");
        Write(dir / "content/images/Jma/Jma/a_0.jmxa", Noise(50000));
        Write(dir / "bundle-src/ui/hello.txt", "hello");
        fs::create_directories(dir / "content/bundles");
        ASSERT_EQ(RunTool(dir, {"bundle", "bundle-src", "-o", "content/bundles/ui.bnd3d"}).exitCode, 0);
        fs::create_directories(dir / "content/base/Base0");
        fs::copy_file(dir / "content/bundles/ui.bnd3d", dir / "content/base/Base0/ui.bnd3d");
        const ToolRun tree =
            RunTool(dir, {"update-tree", "scripts", "out", "--data-version", "v1", "--content", "content"});
        // A failed ASSERT in SetUp keeps the test body from running, so no test judges a tree that
        // was only half written.
        ASSERT_EQ(tree.exitCode, 0) << tree.err;
    }

public:
    // Public because the damage functions take the fixture as a plain UpdateTreeCommandTest. A
    // test is a class derived from it and may not reach protected members through a reference to
    // the base.
    fs::path V(const std::string& name) const { return dir / "out/live/v1" / name; }

protected:
    testing_support::TempDir dir;
};

TEST_F(UpdateTreeCommandTest, TheWholeTreeIsWrittenAndVerifiesClean) {
    // One or more files for each kind of content, lists as well as what they list. The image
    // archive is served compressed, the table as it is.
    for (const char* file : {"LuaScripts/LuaScripts.dat", "ResourcesPacked/Tables.dat", "ResourcesPacked/Tables/items.txt",
                             "ResourcesPacked/Jma.dat", "ResourcesPacked/Jma/a_0.jmxa.lz4",
                             "Android/Resources/ResourceList.dat", "Android/Resources/ui.bnd3d",
                             "Android/BasePackage/BasePackageList.dat", "Android/BasePackage/Base0.zfp",
                             "Android/PatchData/PatchDataList.dat"})
        EXPECT_TRUE(fs::exists(V(file))) << file;
    const ToolRun verify = RunTool(dir, {"verify", "out"});
    EXPECT_EQ(verify.exitCode, 0) << verify.out;
    EXPECT_TRUE(Contains(verify.out, " 0 problems")) << verify.out;
}

TEST_F(UpdateTreeCommandTest, VerifyNamesEveryKindOfDamage) {
    // The damage function gets the fixture and edits the tree under out; expected is a piece of
    // text that the report has to contain, either the kind of problem or the name of the file.
    struct Case {
        const char* what;
        std::function<void(const UpdateTreeCommandTest&)> damage;
        const char* expected;
    };
    const Case cases[] = {
        {"removed file", [](const auto& t) { fs::remove(t.V("ResourcesPacked/Tables/items.txt")); }, "missing"},
        {"wrong digest", [](const auto& t) { Write(t.V("LuaScripts/Lua/Logic/Game.lua"), "changed"); }, "digest"},
        {"corrupt pack",
         [](const auto& t) {
             std::string pack = Slurp(t.V("Android/BasePackage/Base0.zfp"));
             // Two kinds of damage at once: a byte near the end is changed, then the last byte is
             // dropped. Of 100 bytes, number 97 changes and 99 remain.
             pack[pack.size() - 3] ^= 0x55;
             pack.resize(pack.size() - 1);
             Write(t.V("Android/BasePackage/Base0.zfp"), pack);
         },
         "Base0.zfp"},
        {"corrupt stream",
         [](const auto& t) { Write(t.V("ResourcesPacked/Jma/a_0.jmxa.lz4"), std::string("\x03\xff\xff\x7f", 4)); },
         "a_0.jmxa.lz4"},
        {"traversal name",
         [](const auto& t) {
             // Appends, so the good entries of the list stay and only the added name is at fault.
             std::ofstream(t.V("ResourcesPacked/Tables.dat"), std::ios::app) << "../../escape.txt|ABC|1\n";
         },
         "would leave the data folder"},
    };
    // The copy lies beside out and not in it, so verify never sees it.
    const fs::path pristine = dir / "pristine";
    fs::copy(dir / "out", pristine, fs::copy_options::recursive);
    for (const Case& c : cases) {
        // Removed first because copying onto existing files is an error without an overwrite
        // option, and because files added by one case must not reach the next.
        fs::remove_all(dir / "out");
        fs::copy(pristine, dir / "out", fs::copy_options::recursive);
        c.damage(*this);
        const ToolRun verify = RunTool(dir, {"verify", "out"});
        EXPECT_NE(verify.exitCode, 0) << c.what;
        // The general marker shows that the finding was reported as a problem; the expected text
        // alone might stand in some other line.
        EXPECT_TRUE(Contains(verify.out, "problem: ")) << c.what << "\n" << verify.out;
        EXPECT_TRUE(Contains(verify.out, c.expected)) << c.what << "\n" << verify.out;
    }
}

}  // namespace
}  // namespace tools_test
