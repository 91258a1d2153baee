// The script host: encrypted script files, calls by name, handles, states.
#include "scripthost/HostFixture.h"

#include "luabind/State.h"

namespace host_tests {
namespace {

using orv::ScriptValue;

// Drives the script host from script files to results. The tests write files through the fixture,
// encrypted with WriteScript or as raw bytes with WriteRaw, start the host, run them by name with
// DoFile and read the globals they set. Lua functions are then called by dotted name or through a
// ScriptFunction handle. A handle belongs to the state it was taken from, so it refuses to run
// once that state is replaced or closed.
TEST_F(HostTest, RunsEncryptedScriptsWithAndWithoutByteOrderMark) {
    WriteScript("Logic/Plain", "Plain = { value = 'plain' }");
    WriteScript("Logic/Marked", "\xEF\xBB\xBFMarked = { value = 'marked' }");
    auto& lua = StartHost();
    lua.DoFile("Logic/Plain");
    lua.DoFile("Logic/Marked.lua");  // the name with ".lua" finds the same kind of file
    EXPECT_EQ(lua.state()->GetGlobal("Plain.value").AsString(), "plain");
    EXPECT_EQ(lua.state()->GetGlobal("Marked.value").AsString(), "marked");
}

// The script adds 1 on each run, so 2 shows both names reached it and also that DoFile runs a file
// again instead of remembering it as loaded.
TEST_F(HostTest, NameWithAndWithoutExtensionFindTheSameFile) {
    WriteScript("Logic/Count", "Loads = (Loads or 0) + 1");
    auto& lua = StartHost();
    lua.DoFile("Logic/Count");
    lua.DoFile("Logic/Count.lua");
    EXPECT_EQ(lua.state()->GetGlobal("Loads").AsNumber(), 2);
}

TEST_F(HostTest, BadCiphertextFailsNamingTheScriptAndTheHostStaysUsable) {
    const std::string good = Encrypt("Good = true");
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"Logic/Short", good.substr(0, good.size() - 3)},               // not a whole number of blocks
        {"Logic/Padding", good.substr(0, 16) + std::string(16, '\x5A')},  // last block decrypts to bad padding
        {"Logic/Plaintext", "print('not encrypted at all')"},
    };
    // Written raw, since WriteScript would encrypt the bytes again and turn broken input into a
    // valid file.
    for (const auto& c : cases) WriteRaw(c.name, c.bytes);
    WriteScript("Logic/Good", "Good = true");
    auto& lua = StartHost();
    for (const auto& c : cases) {
        try {
            lua.DoFile(c.name);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const std::exception& error) {
            // The error must hold the bare file name with its extension, such as "Short.lua" for
            // "Logic/Short". The folder is left out so the test does not fix how the path is
            // written.
            EXPECT_NE(std::string(error.what()).find(fs::path(c.name).filename().string() + ".lua"), std::string::npos)
                << error.what();
        }
    }
    lua.DoFile("Logic/Good");
    EXPECT_TRUE(lua.state()->GetGlobal("Good").AsBool());
}

TEST_F(HostTest, OpensTheModulesScriptsRequire) {
    // Looking in package.loaded checks that the host has opened the modules already, before any
    // require. The missing names are gathered in a list instead of stopping at the first.
    WriteScript("Logic/Modules", R"LUA(
        Missing = {}
        for _, n in ipairs({"pb", "lpeg", "bit", "socket.core", "cjson", "cjson.safe"}) do
          if not package.loaded[n] then Missing[#Missing + 1] = n end
        end
        Encoded = require("cjson").encode({1, 2}))LUA");
    auto& lua = StartHost();
    lua.DoFile("Logic/Modules");
    EXPECT_EQ(lua.state()->DoString("return #Missing")[0].AsNumber(), 0);
    EXPECT_EQ(lua.state()->GetGlobal("Encoded").AsString(), "[1,2]");
}

TEST_F(HostTest, CallsByNameAndResults) {
    WriteScript("Logic/Calls", R"LUA(
        Calls = {}
        function Calls.Join(a, b, c) return tostring(a) .. "|" .. tostring(b) .. "|" .. tostring(c), 7 end
        function Calls.Fail() error("broken on purpose") end)LUA");
    auto& lua = StartHost();
    lua.DoFile("Logic/Calls");
    // With an argument list CallFunction returns the Lua results; with the name alone it returns
    // whether a function was called. Here true, 2.5 and "x" are joined to "true|2.5|x", followed
    // by the second result, 7.
    auto r = lua.CallFunction("Calls.Join", {true, 2.5, std::string("x")});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(std::get<std::string>(r[0]), "true|2.5|x");
    EXPECT_EQ(std::get<double>(r[1]), 7);
    // Missing functions are never errors.
    EXPECT_FALSE(lua.CallFunction("Calls.Missing"));
    // Here even the table before the dot is absent, so looking up the dotted name has to stop
    // quietly at the first missing part.
    EXPECT_TRUE(lua.CallFunction("Nothing.Here", {1.0}).empty());
    EXPECT_TRUE(lua.GetFunction("Calls.Missing").Empty());
    try {
        lua.CallFunction("Calls.Fail");
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("broken on purpose"), std::string::npos);
    }
    // Checked last so that it covers the successful, the missing and the failing call: each must
    // leave the Lua stack empty.
    EXPECT_EQ(lua_gettop(lua.state()->L()), 0);
}

TEST_F(HostTest, SecondInitialiseGivesAFreshStateAndOldHandlesRefuse) {
    WriteScript("Logic/Counter", "Counter = { n = 0 } function Counter.Add() Counter.n = Counter.n + 1 return Counter.n end");
    auto& lua = StartHost();
    lua.DoFile("Logic/Counter");
    orv::ScriptFunction add = lua.GetFunction("Counter.Add");
    // This brings the first state's counter to 1. Were that state kept, the final call of the test
    // would return more than 1.
    add.Call();
    lua.InitStart();
    EXPECT_FALSE(add.StateOpen());
    EXPECT_THROW(add.Call(), std::exception);
    EXPECT_TRUE(lua.state()->GetGlobal("Counter").IsNil());  // nothing of the first state
    // Exactly one looper drives the new state.
    EXPECT_EQ(lua.gameObject()->GetComponents<orv::LuaLooper>().size(), 1u);
    // The new state knows nothing of the script, so it must be run again before its functions can
    // be found.
    lua.DoFile("Logic/Counter");
    EXPECT_EQ(std::get<double>(lua.GetFunction("Counter.Add").CallResults()[0]), 1);
}

TEST_F(HostTest, ClosedHostCallsNothing) {
    auto& lua = StartHost();
    // print comes with Lua itself, so the refusals below are due to the closing and not to a
    // missing function. A call by name then returns false, while a handle kept from before throws.
    orv::ScriptFunction print = lua.GetFunction("print");
    lua.Close();
    EXPECT_FALSE(lua.IsOpen());
    EXPECT_FALSE(lua.CallFunction("print"));
    EXPECT_TRUE(lua.GetFunction("print").Empty());
    EXPECT_THROW(print.Call(), std::exception);
}

}  // namespace
}  // namespace host_tests
