// The script host's file sources: pb descriptors beside the scripts, plain
// script folders of a development run, and the fixed-step Lua event.
#include "scripthost/HostFixture.h"

#include "luabind/State.h"

namespace host_tests {
namespace {

// Checks where the host finds its files and how often its fixed-step event fires. Each test
// prepares folders or settings first, then starts the host and reads globals set by a Lua chunk or
// script. The list of plain script folders is static on LuaManager, so it is set before StartHost
// and emptied in TearDown, or the next test would search it too.
class SourcesTest : public HostTest {
protected:
    void TearDown() override {
        orv::LuaManager::UsePlainScriptFolders({});
        HostTest::TearDown();
    }
};

TEST_F(SourcesTest, PbLoadfileFindsDescriptorsBelowTheScriptFolderOnly) {
    fs::create_directories(luaDir / "proto");
    fs::copy_file(ORV_TEST_GAME_DESCRIPTOR, luaDir / "proto/game.pb");
    // The same descriptor lies outside the script folder, so a false Escaped cannot be blamed on
    // its content.
    fs::copy_file(ORV_TEST_GAME_DESCRIPTOR, dir / "outside.pb");
    auto& lua = StartHost();
    lua.state()->DoString(R"LUA(
        local pb = require "pb"
        Found = pb.loadfile("proto/game.pb")
        local bytes = pb.encode("game.ChatMessage", {text = "hi"})
        RoundTrip = pb.decode("game.ChatMessage", bytes).text
        Missing = pb.loadfile("proto/none.pb")
        Escaped = pb.loadfile("../../outside.pb")
    )LUA");
    EXPECT_TRUE(lua.state()->GetGlobal("Found").AsBool());
    EXPECT_EQ(lua.state()->GetGlobal("RoundTrip").AsString(), "hi");
    EXPECT_FALSE(lua.state()->GetGlobal("Missing").AsBool());
    // A refused path gives false rather than an error; a raised error would have ended the chunk
    // before the globals were set.
    EXPECT_FALSE(lua.state()->GetGlobal("Escaped").AsBool());
}

TEST_F(SourcesTest, PlainFoldersAreSearchedInOrderWithoutDecryption) {
    const fs::path first = dir / "dev", second = dir / "binding";
    fs::create_directories(first / "Logic");
    fs::create_directories(second / "luabind");
    std::ofstream(first / "Logic/Game.lua") << "Where = 'first'";
    // A decoy: a search that used just the folder part of "Logic/Game" would run this one and set
    // 'wrong'.
    std::ofstream(second / "Logic.lua") << "Where = 'wrong'";
    // The start-up script is put in the second folder alone, so looking it up has to go on past
    // the first.
    std::ofstream(second / "luabind/startup.lua") << ReadText(fs::path(std::getenv("ORV_SOURCE_DIR")) / "content/lua/luabind/startup.lua");
    orv::LuaManager::UsePlainScriptFolders({first.string(), second.string()});
    auto& lua = StartHost();
    lua.DoFile("Logic/Game");
    EXPECT_EQ(lua.state()->GetGlobal("Where").AsString(), "first");
}

TEST_F(SourcesTest, FixedUpdateFiresOncePerWholeStepOfScaledTime) {
    engine->settings().Set("time.fixedStep", 0.02);
    auto& lua = StartHost();
    lua.state()->DoString("Fixed = 0; FrameEvents.OnFixedUpdate:Add(function() Fixed = Fixed + 1 end)");
    // Each frame holds 2.5 steps, so the half step must carry over to the next frame. If it were
    // dropped, ten frames would give 20 steps instead of 25.
    engine->RunFrames(10, 0.05);  // 0.5 s: 25 steps
    EXPECT_EQ(lua.state()->GetGlobal("Fixed").AsNumber(), 25);
    // Uncapped, 10 s would mean 500 steps in a single frame.
    engine->RunFrames(1, 10.0);   // one long frame is capped
    EXPECT_EQ(lua.state()->GetGlobal("Fixed").AsNumber(), 25 + orv::LuaLooper::kMaxFixedStepsPerFrame);
}

}  // namespace
}  // namespace host_tests
