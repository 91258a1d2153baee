/*
 * Runs scripts and calls against a luabind state and checks what comes back: results, exceptions,
 * and the height of the Lua stack. Two fixtures carry most tests, one with just the state and one
 * that also writes a small script tree to a temporary folder and adds it as a search path. A test
 * defines Lua globals through DoString, acts on them through the C++ interface, then reads the
 * outcome back with the Eval helpers or the raw Lua API. A path that leads to no function counts
 * as nothing to call and gives false or an empty result, while a function that raises gives a
 * LuaError.
 */
#include "luabind/State.h"

#include <fstream>

#include "common/TempDir.h"
#include "LuaFixture.h"

namespace {

using luabind_test::LuaFixture;

// The temporary stream closes at the end of its statement, so the bytes are on disk before a
// script can be loaded from the file. Binary mode keeps line ends as given, and an existing file
// is replaced.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

using StateTest = LuaFixture;

// A check passes when its chunk returns true. jit, bit, string and io are used without require, so
// they must be globals. cjson.safe returns nil for the broken text '{' where plain cjson would
// raise, and the lpeg match gives 3, the position just after the two matched characters.
TEST_F(StateTest, LibrariesAndModulesAreReachable) {
    const char* checks[] = {
        "return type(jit) == 'table' and jit.version ~= nil",
        "return require('ffi').sizeof('int32_t') == 4",
        "return bit.band(0xff, 0x0f) == 0x0f",
        "return require('cjson').encode({1, 2}) == '[1,2]'",
        "return require('cjson.safe').decode('{') == nil",
        "return require('lpeg').match(lpeg.P('ab'), 'abc') == 3",
        "return type(require('socket.core').gettime()) == 'number'",
        "return type(string.format) == 'function' and type(io.open) == 'function'",
    };
    for (const char* code : checks) EXPECT_TRUE(EvalBool(code)) << code;
}

// A module opener leaves its table on top and returns 1, which makes that table the value of
// require. The number is pushed above the table, hence index -2 in lua_setfield, which pops the
// number again.
int OpenAnswer(lua_State* L) {
    lua_newtable(L);
    lua_pushnumber(L, 42);
    lua_setfield(L, -2, "answer");
    return 1;
}

TEST_F(StateTest, AddedModulesLoadThroughRequire) {
    state->AddModule("answer", OpenAnswer);
    EXPECT_EQ(EvalNumber("return require('answer').answer"), 42);
}

// Covers the ways a path can end without a function: a missing member, a missing root, a number in
// the last place, a number in the middle, and names with no parts. Indexing the number in
// Plain.Field would raise in a script, but the lookup by name must report it as absent, without an
// exception.
TEST_F(StateTest, MissingFunctionsByNameDoNothing) {
    state->DoString("Game = { Value = 1 }  Plain = 5");
    for (const char* name : {"Game.Update", "Nobody.Update", "Game.Value", "Plain.Field", "Game.Value.x", "", "."}) {
        EXPECT_FALSE(state->Call(name, 1, "x")) << name;
        EXPECT_TRUE(state->CallResults(name).empty()) << name;
        EXPECT_TRUE(state->GetFunction(name).Empty()) << name;
    }
}

TEST_F(StateTest, CallsByDottedNameFollowReassignment) {
    state->DoString(R"(
        Game = { calls = {} }
        function Game.Update(a, b) Game.calls[#Game.calls + 1] = tostring(a) .. tostring(b) return a, b end
        function Top(x) return x * 2 end
        A = { B = { C = { F = function() return 'deep' end } } }
    )");
    // Call reports whether a function ran and drops its results, while CallResults hands them
    // back. Both append to Game.calls, which is checked below.
    EXPECT_TRUE(state->Call("Game.Update", 1, "x"));
    auto results = state->CallResults("Game.Update", true, 2.5);
    // An ASSERT, because the next lines index the vector and would read past its end if results
    // were missing.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].AsBool());
    EXPECT_EQ(results[1].AsNumber(), 2.5);
    // Two entries show that each call ran the function once with its arguments in order: 1 and "x"
    // join to "1x", true and 2.5 to "true2.5".
    EXPECT_EQ(EvalString("return table.concat(Game.calls, ',')"), "1x,true2.5");
    EXPECT_EQ(state->CallResults("Top", 21)[0].AsNumber(), 42);
    EXPECT_EQ(state->CallResults("A.B.C.F")[0].AsString(), "deep");
    // The name is resolved on every call: replacing the function is seen.
    state->DoString("function Game.Update() return 'new' end");
    EXPECT_EQ(state->CallResults("Game.Update")[0].AsString(), "new");
    state->DoString("Game = nil");
    // With the root gone the lookup stops at Game, so the earlier successful calls must not keep
    // the old function reachable by name.
    EXPECT_FALSE(state->Call("Game.Update"));
}

// Obj has no Hello of its own and finds it through __index, so the lookup may not be limited to
// raw access. Strict raises from __index, and that error during the lookup counts as "no such
// function", unlike an error raised by the called function itself.
TEST_F(StateTest, NameLookupRespectsIndexMetamethodsButSurvivesFailingOnes) {
    state->DoString(R"(
        local base = { Hello = function() return 'inherited' end }
        Obj = setmetatable({}, { __index = base })
        Strict = setmetatable({}, { __index = function(_, k) error('undefined ' .. k) end })
    )");
    EXPECT_EQ(state->CallResults("Obj.Hello")[0].AsString(), "inherited");
    EXPECT_FALSE(state->Call("Strict.Missing"));
}

TEST_F(StateTest, LuaErrorBecomesExceptionWithTracebackAndRestoredStack) {
    state->DoString(R"(
        Game = {}
        local function inner() error('boom') end
        function Game.Update() inner() end
        function Game.Throw() error({ code = 7 }) end
    )");
    lua_pushnumber(state->L(), 1);  // something of the caller's on the stack
    // Created after the push, so the number belongs to the height that must be restored. With an
    // empty stack, code that wrongly cleared everything would go unnoticed.
    luabind::StackGuard around(state->L());
    try {
        state->Call("Game.Update");
        // FAIL records the failure and returns from the test without throwing, so the handler
        // below cannot swallow it.
        FAIL() << "no exception";
    } catch (const luabind::LuaError& e) {
        EXPECT_NE(e.message().find("boom"), std::string::npos) << e.message();
        EXPECT_NE(e.traceback().find("stack traceback"), std::string::npos);
        // The frame of inner can appear only if the traceback is taken while the failed call is
        // still on the Lua stack, before it unwinds.
        EXPECT_NE(e.traceback().find("inner"), std::string::npos) << e.traceback();
        EXPECT_NE(std::string(e.what()).find("boom"), std::string::npos);
    }
    EXPECT_TRUE(around.Balanced());
    // The error value here is a table, not a string, and must still arrive as a LuaError.
    EXPECT_THROW(state->Call("Game.Throw"), luabind::LuaError);
    // A function fetched as a handle must fail in the same way as one called by name.
    EXPECT_THROW(state->GetFunction("Game.Update").CallResults(), luabind::LuaError);
    EXPECT_TRUE(around.Balanced());
    lua_pop(state->L(), 1);
}

TEST_F(StateTest, SyntaxErrorsAreLuaErrors) {
    EXPECT_THROW(state->DoString("this is not lua"), luabind::LuaError);
}

TEST_F(StateTest, GlobalsByPath) {
    // No Config table exists in this test beforehand, so setting the dotted path has to create it.
    state->SetGlobal("Config.Speed", 3);
    state->SetGlobal("Name", std::string("orv"));
    EXPECT_EQ(EvalNumber("return Config.Speed"), 3);
    EXPECT_EQ(state->GetGlobal("Name").AsString(), "orv");
    // Reading goes past a missing member: Config.Missing is nil already, and the further step must
    // give nil, not an error.
    EXPECT_TRUE(state->GetGlobal("Config.Missing.Deeper").IsNil());
}

class StateScriptTest : public LuaFixture {
protected:
    // The base SetUp comes first because `state` is used below. Game.lua counts its runs in
    // Loaded, which tells a fresh run from a cached module. secret.lua is written beside the Lua
    // folder, not in it, so it exists but lies outside the search path.
    void SetUp() override {
        LuaFixture::SetUp();
        Write(dir / "Lua/Logic/Game.lua", "Loaded = (Loaded or 0) + 1 return 'game'");
        Write(dir / "Lua/Logic/Util.lua", "return { name = 'util' }");
        Write(dir / "Lua/Logic/Broken.lua", "error('broken at load')");
        Write(dir / "secret.lua", "return 'secret'");
        state->AddSearchPath((dir.path() / "Lua").string());
    }
    testing_support::TempDir dir;
};

// Loaded reaches 2 because DoFile runs the script again on every call, with or without the
// extension, where require would use its cache. A full path is accepted even outside the search
// path, which require refuses.
TEST_F(StateScriptTest, DoFileRunsScriptsByNameAndFullPath) {
    EXPECT_EQ(state->DoFile("Logic/Game")[0].AsString(), "game");
    state->DoFile("Logic/Game.lua");
    EXPECT_EQ(EvalNumber("return Loaded"), 2);
    EXPECT_EQ(state->DoFile((dir.path() / "secret.lua").string())[0].AsString(), "secret");
}

TEST_F(StateScriptTest, MissingScriptNamesTheScript) {
    try {
        state->DoFile("Logic/Missing");
        FAIL() << "no exception";
    } catch (const luabind::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("Logic/Missing"), std::string::npos);
    }
}

TEST_F(StateScriptTest, RequireGoesThroughLoaderAndReadHook) {
    int reads = 0;
    // The hook holds a reference to the local `reads`, so no script may be loaded through it after
    // this test body has returned.
    state->SetReadHook([&](const std::filesystem::path&, std::string bytes) {
        ++reads;
        return bytes;
    });
    EXPECT_EQ(EvalString("return require('Logic.Util').name"), "util");
    EXPECT_EQ(EvalString("return require('Logic.Util').name"), "util");  // cached by require
    EXPECT_EQ(reads, 1);
    // The C++ Require takes the same dotted names and also passes through the hook, which raises
    // the count from 1 to 2.
    EXPECT_EQ(state->Require("Logic.Game").AsString(), "game");
    EXPECT_EQ(reads, 2);

    // The message shows how a module name becomes a file: dots turn into slashes and .lua is
    // added.
    EXPECT_NE(ErrorOf("require('Logic.Missing')").find("Logic/Missing.lua"), std::string::npos);
    EXPECT_NE(ErrorOf("require('Logic.Broken')").find("broken at load"), std::string::npos);
}

TEST_F(StateScriptTest, ReadHookDecodesWhatLuaCompiles) {
    // The stored text is not valid Lua, so the script can only run if the hook's return value, not
    // the file content, is what gets compiled.
    Write(dir / "Lua/coded.lua", "nruter 'decoded'");
    state->SetReadHook([](const std::filesystem::path&, std::string bytes) {
        // "nruter" -> "return": stands in for the script decryption.
        if (bytes.size() >= 6 && bytes.compare(0, 6, "nruter") == 0) bytes.replace(0, 6, "return");
        return bytes;
    });
    EXPECT_EQ(state->DoFile("coded")[0].AsString(), "decoded");
}

TEST_F(StateScriptTest, RequireCannotReachOutsideTheSearchPath) {
    // Given without .lua, since require adds it. Both names below lead to a file that does exist,
    // so the expected message proves a refusal and not a failed search.
    const std::string full = (dir.path() / "secret").string();
    EXPECT_NE(ErrorOf("return require('../secret')").find("outside the script folders"), std::string::npos);
    EXPECT_NE(ErrorOf("return require('" + full + "')").find("outside the script folders"), std::string::npos);
}

TEST_F(StateScriptTest, StartRunsTheBindingStartupScript) {
    // The failed start must leave the state usable, because the same state starts successfully
    // once the folder is added.
    EXPECT_THROW(state->Start(), luabind::ScriptError);  // not in this search path
    state->AddSearchPath(luabind_test::ContentLua().string());
    state->Start();
    EXPECT_TRUE(state->Started());
    EXPECT_TRUE(EvalBool("return type(FrameEvents.OnUpdate) == 'table' and type(Routine.Start) == 'function'"));
}

// Uses its own state instead of the fixture's, since closing is the point here. After Close, calls
// and scripts must throw before touching Lua, and a second Close has no effect.
TEST(StateLifecycle, ClosedStateRefusesWork) {
    luabind::State state;
    state.Close();
    EXPECT_FALSE(state.IsOpen());
    EXPECT_THROW(state.Call("Game.Update"), luabind::StateClosedError);
    EXPECT_THROW(state.DoString("return 1"), luabind::StateClosedError);
    state.Close();  // twice is fine
}

}  // namespace

// Calls by name take a short path for plain tables; every other shape goes
// the general way. Both leave the caller's stack as it was.
TEST_F(StateTest, CallByNameOfEveryShapeLeavesTheStackAsItWas) {
    // The three functions add 1, 10 and 100, so the total also tells which of them ran and how
    // often. Mid holds Go behind __index, which makes it a shape other than a plain table.
    state->DoString(R"(
        calls = 0
        function Solo() calls = calls + 1 end
        Deep = { a = { b = { Go = function() calls = calls + 10 end } }, Value = 5 }
        Mid = setmetatable({}, { __index = { Go = function() calls = calls + 100 end } })
    )");
    lua_pushnumber(state->L(), 1);  // something of the caller's on the stack
    const int top = lua_gettop(state->L());
    const struct {
        const char* name;
        bool called;
    } cases[] = {{"Solo", true}, {"Deep.a.b.Go", true}, {"Mid.Go", true}, {"Deep.Value", false},
                 {"Deep.a.Missing", false}, {"Deep.Value.Go", false}, {"Nowhere.Go", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(state->Call(c.name), c.called) << c.name;
        EXPECT_EQ(lua_gettop(state->L()), top) << c.name;
    }
    EXPECT_TRUE(state->CallResults("calls").empty());  // not a function: nothing
    lua_getglobal(state->L(), "calls");
    // Solo, Deep.a.b.Go and Mid.Go once each: 1 + 10 + 100 = 111. A name called twice or skipped
    // would change the sum.
    EXPECT_EQ(lua_tonumber(state->L(), -1), 111);
    lua_settop(state->L(), 0);
}

// A failing call leaves the caller's stack as it was and reports the error
// with its traceback, for every shape of name, with and without arguments.
TEST_F(StateTest, FailingCallsByNameOfEveryShapeRestoreTheStack) {
    // Each message ends with select('#', ...), the number of arguments received, so "deep 2"
    // proves both the function reached and the arguments passed.
    state->DoString(R"(
        function SoloFail(...) error('solo ' .. select('#', ...)) end
        Deep = { a = { b = { Fail = function(...) error('deep ' .. select('#', ...)) end } } }
        Mid = setmetatable({}, { __index = { Fail = function(...) error('mid ' .. select('#', ...)) end } })
    )");
    lua_pushnumber(state->L(), 1);  // something of the caller's on the stack
    lua_pushstring(state->L(), "two");
    const int top = lua_gettop(state->L());
    const struct {
        const char* name;
        const char* message;
    } cases[] = {{"SoloFail", "solo"}, {"Deep.a.b.Fail", "deep"}, {"Mid.Fail", "mid"}};
    for (const auto& c : cases) {
        for (int args = 0; args <= 2; ++args) {
            try {
                if (args == 0) state->Call(c.name);
                if (args == 1) state->Call(c.name, 7);
                if (args == 2) state->Call(c.name, 7, "x");
                // ADD_FAILURE lets the loop go on, so one bad combination does not hide the
                // others.
                ADD_FAILURE() << c.name << " did not fail";
            } catch (const luabind::LuaError& e) {
                // Searched for as a part, because error() puts the chunk position in front of a
                // string message.
                EXPECT_NE(e.message().find(std::string(c.message) + " " + std::to_string(args)), std::string::npos)
                    << e.message();
                EXPECT_NE(e.traceback().find("stack traceback"), std::string::npos) << c.name;
            }
            EXPECT_EQ(lua_gettop(state->L()), top) << c.name << " with " << args;
            // Here `args` is itself the single argument, not a count, so this checks the exception
            // and the stack but not the number in the message.
            EXPECT_THROW(state->CallResults(c.name, args), luabind::LuaError) << c.name;
            EXPECT_EQ(lua_gettop(state->L()), top) << c.name << " with " << args;
        }
    }
    // The height alone would not show an overwritten slot, so the caller's top value is checked as
    // well.
    EXPECT_STREQ(lua_tostring(state->L(), -1), "two");
    lua_settop(state->L(), 0);
}

// Calls by name keep their name parts where a call reads them quickly, up
// to a limit; names seen after it take the general way. Either way each
// name calls its own function and sees reassignment.
TEST_F(StateTest, ManyNamesEachCallTheirOwnFunction) {
    state->DoString(R"(
        T = { hits = {} }
        for i = 1, 200 do T['F' .. i] = function(x) T.hits[i] = x end end
    )");
    // Pushes T, T.hits and the entry, then pops those three, so it can be used between calls
    // without growing the stack.
    auto hit = [&](int i) {
        lua_getglobal(state->L(), "T");
        lua_getfield(state->L(), -1, "hits");
        lua_rawgeti(state->L(), -1, i);
        const double value = lua_tonumber(state->L(), -1);
        lua_pop(state->L(), 3);
        return value;
    };
    // The first round meets every name for the first time and the second repeats them. The value
    // holds both round and index, such as 2003 for F3 in round two, so a leftover from round one
    // or a neighbour's entry cannot pass.
    for (int round = 1; round <= 2; ++round) {
        for (int i = 1; i <= 200; ++i) {
            ASSERT_TRUE(state->Call("T.F" + std::to_string(i), round * 1000 + i)) << i;
            EXPECT_EQ(hit(i), round * 1000 + i) << i;
        }
    }
    // One name met early and one met late, so that reassignment is tested on both sides of the
    // limit as long as it lies between them.
    state->DoString("T.F3 = function() T.hits[3] = -3 end  T.F190 = function() T.hits[190] = -190 end");
    EXPECT_TRUE(state->Call("T.F3"));
    EXPECT_TRUE(state->Call("T.F190"));
    EXPECT_EQ(hit(3), -3);
    EXPECT_EQ(hit(190), -190);
    state->DoString("T.F190 = nil");
    EXPECT_FALSE(state->Call("T.F190"));
}
