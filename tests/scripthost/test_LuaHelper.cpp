// LuaHelper and Util as the scripts see them: results and errors through Lua.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Application.h"
#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "luabind/State.h"
#include "scripthost/LuaHelperDiskSpace.h"
#include "scripthost/LuaHelper_lua.h"
#include "scripthost/Util.h"

namespace {

// Checks the two helper tables on a bare Lua state inside the engine fixture, with no script host
// started. SetUp registers both tables, and the tests then pass Lua source to Eval or ErrorOf and
// compare the text that comes back. Native objects enter the scripts through SetGlobal. The Util
// settings and the disk probe are static and outlive a test, so SetUp resets the first and
// TearDown removes the second.
class LuaHelperTest : public testing_support::EngineTest {
protected:
    // The base set-up comes first so the engine is there for the rest. The reset undoes what an
    // earlier test left behind, such as the debug mode switched off in the path test.
    void SetUp() override {
        EngineTest::SetUp();
        orv::Util::Reset();
        orv::RegisterLuaHelper(lua);
        orv::RegisterUtil(lua);
    }
    // Removes the probe a test may have installed, so that the failing one does not reach the next
    // test.
    void TearDown() override {
        orv::DiskSpaceProbe::Install(nullptr);
        EngineTest::TearDown();
    }
    // tostring lets one string comparison serve numbers, booleans and nil, which arrive as "4",
    // "true" and "nil". If the expression gives several values, the first is used; if it gives
    // none, tostring itself raises and the exception leaves Eval.
    std::string Eval(const std::string& expr) {
        auto r = lua.DoString("return tostring(" + expr + ")");
        return r.at(0).AsString();
    }
    // The error text a Lua call raises ("" when it does not raise).
    std::string ErrorOf(const std::string& stmt) {
        // The "and/or" form works because an empty string counts as true in Lua. The pcall keeps
        // the error inside the script, so the same state can be used for the next statement.
        auto r = lua.DoString("local ok, e = pcall(function() " + stmt + " end) return ok and '' or tostring(e)");
        return r.at(0).AsString();
    }
    // The fixture object is made anew for each test, so globals set in one test are not seen in
    // another.
    luabind::State lua;
};

TEST_F(LuaHelperTest, TextAndDigestResults) {
    struct Case { const char* expr; const char* expected; };
    // Uid keeps what follows the last underscore: 'a_b_c' gives "c", a text without one comes back
    // whole, and a trailing one gives "". 64-bit values travel as 8-byte strings, so eight bytes
    // of 255 are -1. Float rounds to two decimals in single precision: 2.345 becomes 2.35, which
    // Lua prints as 2.3499999046326. The select row shows that an unknown type gives an explicit
    // nil rather than no result. The last row also loses its outer spaces on the way through code
    // page 950.
    const Case cases[] = {
        {"Util.Uid('a_b_c')", "c"},
        {"Util.Uid('abc')", "abc"},
        {"Util.Uid('abc_')", ""},
        {"Util.md5('')", "d41d8cd98f00b204e9800998ecf8427e"},
        {"LuaHelper.MD5('')", "D41D8CD98F00B204E9800998ECF8427E"},
        {"LuaHelper.CheckDefine('TH')", "true"},
        {"LuaHelper.CheckDefine('th')", "false"},
        {"LuaHelper.defines.TH", "true"},
        {"LuaHelper.defines.ASYNC_MODE", "true"},
        {"LuaHelper.defines.th", "nil"},
        {"select('#', LuaHelper.GetType('No.Such.Class'))", "1"},
        {"LuaHelper.GetType('No.Such.Class')", "nil"},
        {"LuaHelper.GetType('LuaHelper') == LuaHelper", "true"},
        {"LuaHelper.GetVersion()", "2.10_Release"},
        {"LuaHelper.IsAndroidPlatform", "true"},
        {"LuaHelper.IsEditor", "false"},
        {"LuaHelper.Int64ToString(string.rep('\\255', 8))", "-1"},
        {"LuaHelper.Int64ToString(LuaHelper.StringToInt64('-1234567890123'))", "-1234567890123"},
        {"Util.Float(2.345)", "2.3499999046326"},
        {"Util.Float(0.125)", "0.11999999731779"},  // half: to even
        {"Util.Float('1.5')", "1.5"},
        {"Util.Int('42')", "42"},
        {"LuaHelper.StringTrim('  x y \\t')", "x y"},
        {"LuaHelper.BytesToString(LuaHelper.GetEncoding(950), LuaHelper.StringToBytes(LuaHelper.GetEncoding(950), ' 中文 '))", "中文"},
    };
    for (const auto& c : cases) EXPECT_EQ(Eval(c.expr), c.expected) << c.expr;
}

// The second number has 20 digits and does not fit a signed 64-bit value, whose largest has 19.
// 'short' is 5 bytes where the packed form has 8. Only the md5file error has its wording checked,
// since it carries a prefix of its own.
TEST_F(LuaHelperTest, BadInputRaisesToTheScript) {
    EXPECT_NE(ErrorOf("LuaHelper.StringToInt64('12x')"), "");
    EXPECT_NE(ErrorOf("LuaHelper.StringToInt64('99999999999999999999')"), "");
    EXPECT_NE(ErrorOf("Util.GetFileText('/nonexistent/file.txt')"), "");
    EXPECT_NE(ErrorOf("LuaHelper.Int64ToString('short')"), "");
    EXPECT_NE(ErrorOf("Util.md5file('/nonexistent/file.bin')").find("md5file() fail, error:"), std::string::npos);
}

// The tree is root "x" with children "a" and b "x"; "a" holds ax, named "x", and b holds hidden,
// also "x". The repeated name makes both the visiting order and the active filter visible.
TEST_F(LuaHelperTest, ChildSearchesArePreOrderAndIncludeTheStart) {
    auto* root = engine::GameObject::Create("x");
    auto* a = engine::GameObject::Create("a");
    auto* ax = engine::GameObject::Create("x");
    auto* b = engine::GameObject::Create("x");
    auto* hidden = engine::GameObject::Create("x");
    a->transform()->SetParent(root->transform());
    ax->transform()->SetParent(a->transform());
    b->transform()->SetParent(root->transform());
    hidden->transform()->SetParent(b->transform());
    // Inactive from here on, so the searches that pass false must leave this one out and those
    // that pass true must count it.
    hidden->SetActive(false);
    lua.SetGlobal("root", root->transform());
    lua.SetGlobal("ax", ax->transform());
    lua.SetGlobal("b", b->transform());
    lua.SetGlobal("hidden", hidden->transform());
    EXPECT_EQ(Eval("LuaHelper.FindChildRecursively(root, 'x', false) == root"), "true");
    EXPECT_EQ(Eval("LuaHelper.FindChildRecursively(root, 'nope', false)"), "nil");
    lua.DoString("all = LuaHelper.FindChildsRecursively(root, 'x', false)");
    // Lua counts from 1, so all[1] is the start itself. ax comes before b because the whole branch
    // under "a" is walked before the next child of root.
    EXPECT_EQ(Eval("#all == 3 and all[2] == ax and all[3] == b"), "true");
    EXPECT_EQ(Eval("#LuaHelper.FindChildsRecursively(root, 'x', true)"), "4");
    EXPECT_EQ(Eval("type(LuaHelper.FindChildsRecursively(root, 'nope', true))"), "table");
    // The list search gives an empty table when nothing matches, while the single search above
    // gives nil. A script can take the length of the list without a nil check.
    EXPECT_EQ(Eval("#LuaHelper.FindChildsRecursively(root, 'nope', true)"), "0");
    EXPECT_EQ(Eval("Util.Child(root.gameObject, 'a/x') == ax.gameObject"), "true");
    // b has no child "a", so Peer must resolve the path from b's parent, where Child resolves it
    // from the object given.
    EXPECT_EQ(Eval("Util.Peer(b.gameObject, 'a/x') == ax.gameObject"), "true");
    lua.DoString("LuaHelper.SetChildsActive(b.gameObject, true)");
    // SetChildsActive must reach a child that is inactive at the time. activeSelf reads the
    // object's own flag, whatever its parents are.
    EXPECT_TRUE(hidden->activeSelf());
}

TEST_F(LuaHelperTest, DiskProbeFailureIsFalseWithAnErrorLine) {
    EXPECT_EQ(Eval("LuaHelper.IsDiskProbeWork()"), "true");
    // The free space depends on the machine, so just its sign is checked.
    EXPECT_EQ(Eval("LuaHelper.GetAvailableSpace() >= 0"), "true");
    struct Failing : orv::DiskSpaceProbe {
        std::int64_t AvailableBytes() override { throw std::runtime_error("storage unavailable"); }
    };
    // Install takes ownership of the probe and puts it in place of the working one. The exception
    // it throws must end as false plus a logged error; if it reached the script, Eval would throw.
    orv::DiskSpaceProbe::Install(std::make_unique<Failing>());
    EXPECT_EQ(Eval("LuaHelper.IsDiskProbeWork()"), "false");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "storage unavailable"));
}

// The first block relies on the fixture starting on the Android platform. Paths are worked out
// when asked for, so changing the platform between two Eval calls is enough to change the answer.
TEST_F(LuaHelperTest, PathsOnThePhoneAndOff) {
    const std::string persistent = (dir / "persistent").string();
    const std::string data = (dir / "data").string();
    EXPECT_EQ(Eval("Util.DataPath"), persistent + "/orvframework/");
    EXPECT_EQ(Eval("Util.LuaPath"), persistent + "/orvframework/");
    EXPECT_EQ(Eval("Util.GetRelativePath()"), "file:///" + persistent + "/orvframework/");
    EXPECT_EQ(Eval("Util.AppContentPath()"), "jar:file://" + data + "!/assets/");
    engine->application().SetPlatform(engine::Platform::IOS);
    EXPECT_EQ(Eval("Util.AppContentPath()"), data + "/Raw/");
    engine->application().SetPlatform(engine::Platform::LinuxDesktop);
    EXPECT_EQ(Eval("Util.AppContentPath()"), data + "/StreamingAssets/");
    // Off the phone the build's debug mode (on) picks the folders.
    EXPECT_EQ(Eval("Util.DataPath"), data + "/StreamingAssets/");
    EXPECT_EQ(Eval("Util.LuaPath"), data + "/orvframework/");
    // With debug mode off, both paths fall together on the folder beside the data; with it on they
    // differed. The setting is static, so it stays off until the next SetUp.
    orv::Util::SetDebugMode(false);
    EXPECT_EQ(Eval("Util.DataPath"), dir.path().generic_string() + "/orvframework/");
    EXPECT_EQ(Eval("Util.LuaPath"), dir.path().generic_string() + "/orvframework/");
}

TEST_F(LuaHelperTest, DirectoryFilesAndRandomRanges) {
    std::filesystem::create_directories(dir / "d");
    for (const char* n : {"a.txt", "b.TXT", "c.bin"}) std::ofstream(dir / "d" / n) << "x";
    lua.SetGlobal("folder", (dir / "d").string());
    // The pattern ignores case: a.txt and b.TXT match and c.bin does not, which gives 2.
    EXPECT_EQ(Eval("#LuaHelper.GetDirectoryFiles(folder, '*.txt')"), "2");
    // With whole numbers the upper bound is left out, so Random(1, 3) gives 1 or 2, while the
    // fractional form may return its upper bound. A failed assert in the script leaves DoString as
    // an exception and fails the test.
    lua.DoString(R"(
        for i = 1, 200 do
          local n = Util.Random(1, 3); assert(n == 1 or n == 2, n)
          local f = Util.Random(0.5, 0.75); assert(f >= 0.5 and f <= 0.75, f)
        end)");
}

TEST_F(LuaHelperTest, CallbacksAndLogging) {
    lua.DoString("got = nil; LuaHelper.OnCallLuaFunc('ab\\0c', function(d) got = d end)");
    // The text has a zero byte in the middle, so 4 shows that it is passed by length and not cut
    // at 2.
    EXPECT_EQ(Eval("#got"), "4");
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "OnCallLuaFunc length:>>4"));
    lua.DoString("LuaHelper.OnJsonCallFunc('中x', nil)");
    // The logged length counts characters, not bytes: '中x' is 4 bytes in UTF-8 but is reported as
    // 2. The nil callback is accepted. The text must match the log line letter for letter.
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "OnJsonCallback data:>>中x lenght:>>2"));
    lua.DoString("Util.TLogError('net', 'down')");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "[net] down"));
    lua.DoString("LuaHelper.LogLuaCallstack(nil, 'where')");
    // Only the start of the message is compared, because the stack lines that follow depend on
    // where the call was made.
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Error, "where\nstack traceback:"));
    // No script host registered: nothing is called.
    lua.DoString("M = { f = function(a) return a + 1 end }");
    EXPECT_EQ(Eval("select('#', Util.CallMethod('M', 'f', 1))"), "0");
}

}  // namespace
