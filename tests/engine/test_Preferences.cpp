/*
 * Tests how preferences travel between memory and their JSON file. Values are set through the
 * engine's own Preferences or one built on a path, saved, and then read by a new object, so that
 * what comes back was on disk. Files written by hand cover damaged and odd input, and the log
 * shows whether a failure was reported.
 */
#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/Preferences.h"
#include "engine/EngineFixture.h"

using engine::LogType;
using engine::Preferences;

namespace {
class PrefsTest : public testing_support::EngineTest {
protected:
    std::string PrefsPath() const { return (dir / "persistent" / "prefs.json").string(); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test reads it; binary mode keeps the bytes as given.
    void WriteFile(const std::string& text) { std::ofstream(PrefsPath(), std::ios::binary) << text; }
};
}  // namespace

TEST_F(PrefsTest, ValuesSurviveASaveAndANewEngine) {
    Preferences& prefs = engine->prefs();
    EXPECT_FALSE(prefs.HasKey("QBSDKIsLogin"));
    EXPECT_EQ(prefs.GetInt("QBSDKIsLogin", 7), 7);
    prefs.SetInt("QBSDKIsLogin", 1);
    prefs.SetFloat("volume", 0.25f);
    // Quotes, a newline and a three-byte UTF-8 character: the value must come back unchanged from
    // its JSON form.
    prefs.SetString("QBSDKUserID", "user \"42\"\n\xe0\xb8\x81");
    prefs.SetString("gone", "x");
    prefs.DeleteKey("gone");
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(std::filesystem::exists(PrefsPath() + ".tmp"));

    MakeEngine(testing_support::TestSettings(dir));
    // Fetched again from the engine just made, which has only the file to get its values from.
    Preferences& again = engine->prefs();
    EXPECT_EQ(again.GetInt("QBSDKIsLogin"), 1);
    EXPECT_FLOAT_EQ(again.GetFloat("volume"), 0.25f);
    EXPECT_EQ(again.GetString("QBSDKUserID"), "user \"42\"\n\xe0\xb8\x81");
    EXPECT_FALSE(again.HasKey("gone"));
    // A key of another type gives the default.
    EXPECT_EQ(again.GetString("QBSDKIsLogin", "none"), "none");
    EXPECT_EQ(again.GetInt("volume", -1), -1);
    again.DeleteAll();
    again.Save();
    MakeEngine(testing_support::TestSettings(dir));
    EXPECT_FALSE(engine->prefs().HasKey("QBSDKIsLogin"));
}

TEST_F(PrefsTest, QuitSavesChangedValues) {
    engine->prefs().SetInt("BackSound", 0);
    engine->SendApplicationQuit();
    EXPECT_FALSE(engine->prefs().dirty());
    // Reads the file by itself; 0 instead of the default 1 shows that quitting wrote the value.
    Preferences reread(PrefsPath());
    EXPECT_EQ(reread.GetInt("BackSound", 1), 0);
}

TEST_F(PrefsTest, CorruptOrOddFilesAreEmptyAndReported) {
    // The first text is cut off before its closing braces; the second is valid JSON, but its root
    // is an array and not an object.
    const char* bad[] = {"{\"a\": {\"int\": 1", "[1, 2, 3]", "\x00\x01garbage", ""};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        WriteFile(text);
        // Cleared so that the error found below belongs to this text and not to an earlier one.
        log.Clear();
        Preferences prefs(PrefsPath());
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_TRUE(log.ContainsFragment(LogType::Error, "is corrupt"));
        prefs.SetInt("a", 2);  // and it can be written again
        EXPECT_TRUE(prefs.Save());
        EXPECT_EQ(Preferences(PrefsPath()).GetInt("a"), 2);
    }
    // Entries of an unknown shape are skipped, the rest is kept.
    WriteFile(R"({"a": {"int": 3}, "b": 5, "c": {"float": "x"}})");
    Preferences mixed(PrefsPath());
    EXPECT_EQ(mixed.GetInt("a"), 3);
    // "b" is a bare number without a type name, and "c" names a float but holds a string.
    EXPECT_FALSE(mixed.HasKey("b"));
    EXPECT_FALSE(mixed.HasKey("c"));
}

TEST_F(PrefsTest, SaveIntoAMissingFolderFailsLoudly) {
    Preferences prefs((dir / "no-such-folder" / "prefs.json").string());
    prefs.SetInt("a", 1);
    EXPECT_FALSE(prefs.Save());
    // A failed save leaves the changes marked as unsaved.
    EXPECT_TRUE(prefs.dirty());
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "cannot save"));
}

TEST_F(PrefsTest, SavedFileIsReadableByTheUserOnly) {
    namespace fs = std::filesystem;
    WriteFile("{}");
    fs::permissions(PrefsPath(), fs::perms::all);  // an old, open file is replaced with a closed one
    engine->prefs().SetString("QBSDKInmd", "token");
    ASSERT_TRUE(engine->prefs().Save());
    // The mask leaves only the read, write and execute bits, which must equal 0600.
    EXPECT_EQ(fs::status(PrefsPath()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}
