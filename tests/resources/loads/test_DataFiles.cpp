// The scripts' text and byte files in the persistent data folder, and the
// reader over such a file.
#include "LoadsFixture.h"

#include "engine/Debug.h"

namespace loads_tests {
namespace {

using DataFilesTest = LoadsTest;

std::string FileText(const fs::path& path) { return host_tests::ReadText(path); }

TEST_F(DataFilesTest, TextIsWrittenWithAByteOrderMarkAndReadWithout) {
    Run("OrvResourceManager.WriteText(' notes.txt ', 'สวัสดี')");
    EXPECT_EQ(FileText(Persistent() / "notes.txt"), "\xEF\xBB\xBFสวัสดี");
    EXPECT_EQ(Text("OrvResourceManager.ReadText('notes.txt')"), "สวัสดี");
    // Empty text leaves the file as it is; a missing file reads as empty text.
    Run("OrvResourceManager.WriteText('notes.txt', '')");
    EXPECT_EQ(FileText(Persistent() / "notes.txt"), "\xEF\xBB\xBFสวัสดี");
    EXPECT_TRUE(Eval("OrvResourceManager.ReadText('missing.txt') == ''").Truthy());
    std::ofstream(Persistent() / "plain.txt") << "no mark";
    EXPECT_EQ(Text("OrvResourceManager.ReadText('plain.txt')"), "no mark");
}

TEST_F(DataFilesTest, BytesRoundTripAndRemoveDeletes) {
    Run("OrvResourceManager.WriteByte('a.bin', '\\0\\1\\2') OrvResourceManager.WriteByteAtPackedLocal('b.bin', 'xyz')");
    EXPECT_EQ(FileText(Persistent() / "a.bin"), std::string("\0\1\2", 3));
    EXPECT_TRUE(Eval("OrvResourceManager.ReadByte('a.bin') == '\\0\\1\\2'").Truthy());
    EXPECT_TRUE(Eval("OrvResourceManager.ReadByte('b.bin') == 'xyz'").Truthy());
    EXPECT_TRUE(Eval("OrvResourceManager.ReadByte('none.bin') == nil").Truthy());
    Run("OrvResourceManager.RemoveFile('a.bin') OrvResourceManager.RemoveFile('none.bin')");
    EXPECT_FALSE(fs::exists(Persistent() / "a.bin"));
    // Replaced whole through a staging file: nothing is left beside it.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Persistent())) ++files;
    EXPECT_EQ(files, 2u);  // "Lua" and b.bin
}

TEST_F(DataFilesTest, NamesLeavingTheDataFolderAreRefused) {
    std::ofstream(dir / "outside.txt") << "secret";
    fs::create_symlink(dir.path(), Persistent() / "link");
    const char* names[] = {"../outside.txt", "/etc/passwd", "sub/../../outside.txt", "link/outside.txt",
                           "a\\..\\b", "C:x", "", "   "};
    for (const std::string name : names) {
        L().SetGlobal("Name", name);
        EXPECT_TRUE(Eval("OrvResourceManager.ReadText(Name) == ''").Truthy()) << name;
        EXPECT_TRUE(Eval("OrvResourceManager.ReadByte(Name) == nil").Truthy()) << name;
        Run("OrvResourceManager.WriteText(Name, 'x') OrvResourceManager.WriteByte(Name, 'x')"
            "OrvResourceManager.RemoveFile(Name)");
    }
    L().SetGlobal("Name", std::string("a\0b", 3));
    Run("OrvResourceManager.WriteText(Name, 'x')");
    EXPECT_FALSE(fs::exists(Persistent() / "a"));
    EXPECT_EQ(FileText(dir / "outside.txt"), "secret");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "File name refused : \"../outside.txt\""));
}

TEST_F(DataFilesTest, PackedDataIsReadThroughAReaderOverTheFile) {
    std::ofstream(Persistent() / "pack.dat", std::ios::binary) << std::string("\x2A\x00\x00\x00\x3F\x80\x00\x00rest", 12);
    Run("OrvResourceManager.LoadResourcePackedData('pack.dat', function(r)"
        "  Got = r:ReadInt32() .. ',' .. r:ReadFloat() .. ',' .. r.position .. '/' .. r.length"
        "  r.position = 8 Rest = r:ReadString(4) end)");
    EXPECT_EQ(Text("Got"), "42,1,8/12");
    EXPECT_EQ(Text("Rest"), "rest");
    const std::string path = RM::GetResourcePackedLocalPath("pack.dat");
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "FileStream Read " + path + " !!"));
    Run("OrvResourceManager.LoadResourcePackedData('pack.dat', function(r) r:ReadBytes(13) end)");
    bool logged = false;
    for (const auto& line : log.Texts(engine::LogType::Error)) logged |= line.rfind("FileStream Read " + path + " Fail !! ", 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_THROW(Run("OrvResourceManager.LoadResourcePackedData('missing.dat', function() end)"), std::exception);
    Run("OrvResourceManager.LoadResourcePackedData('missing.dat')");  // no callback: nothing happens
}

}  // namespace
}  // namespace loads_tests
