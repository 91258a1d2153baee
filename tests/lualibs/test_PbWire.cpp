// pb against protoc, the reference encoder and decoder: bytes protoc wrote
// decode to the expected table, and bytes pb writes read back in protoc
// exactly as protoc's own encoding does.
#include "LuaHarness.h"
#include "PbFixtures.h"
#include "common/TempDir.h"
#include "game.pb.h"
#include "lualibs/pb/PbModule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace lualibs_test;

namespace {

// Runs protoc through the shell and returns its text form of the message. Error output is merged
// into the same text, so when protoc rejects the bytes its complaint shows up in the failed
// comparison. If the pipe cannot be opened the result is empty.
std::string ProtocDecode(const std::string& type, const std::string& bytes) {
    // Has to live until the pipe is closed, since protoc reads its input from this directory.
    testing_support::TempDir dir;
    const auto input = dir / "message.bin";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before protoc opens it. Binary mode keeps the bytes unchanged.
    std::ofstream(input, std::ios::binary) << bytes;
    std::string command = std::string(kProtoc) + " --proto_path=" + kGameProtoDir + " --decode=" + type +
                          " game.proto < " + input.string() + " 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

class PbWire : public ::testing::Test {
protected:
    // The order matters: the types are loaded first, then the script that provides the global
    // `role` the tests use. Run returns an empty string on success and the error otherwise. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override {
        lua.SetString("game_descriptor", ReadBinary(kGameDescriptor));
        ASSERT_EQ(lua.Run("assert(pb.load(game_descriptor))"), "");
        ASSERT_EQ(lua.Run(kRoleInfoLua), "");
    }
    LuaHarness lua;
};

TEST_F(PbWire, DecodesWhatProtocEncoded) {
    // pb.encode takes no part here, so a mistake made alike in pb's encoder and decoder cannot
    // cancel itself out.
    lua.SetString("wire", ReadBinary(kRoleInfoBin));
    EXPECT_EQ(lua.Run("same(pb.decode('game.RoleInfo', wire), role)"), "");
}

TEST_F(PbWire, ProtocReadsBackWhatPbEncoded) {
    // `wire` is deliberately not local, because GetString reads it back from the Lua globals.
    ASSERT_EQ(lua.Run("wire = pb.encode('game.RoleInfo', role)"), "");
    const std::string golden = ReadBinary(kRoleInfoGolden);
    // ProtocDecode can return an empty string, which would equal an empty golden text and let the
    // test pass without comparing anything.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ProtocDecode("game.RoleInfo", lua.GetString("wire")), golden);
}

TEST_F(PbWire, ProtocReadsEveryDemoMessage) {
    // target_id is set to 0 on purpose. It is a field with presence, so an explicit zero must be
    // written, and protoc's output below has to show it.
    ASSERT_EQ(lua.Run(R"lua(
      login = pb.encode("game.LoginRequest", {account = "ann", token = "t0k", server_id = 3, client_version = 210})
      chat = pb.encode("game.ChatMessage", {channel = "WHISPER", sender_id = 7, text = "hi", target_id = 0})
      move = pb.encode("game.MoveRequest", {role_id = 9, to = {x = -1, y = 2}, speed = 0.5,
                                            path = {{x = 1, y = 1}, {x = 2, y = 2}}})
    )lua"), "");
    EXPECT_EQ(ProtocDecode("game.LoginRequest", lua.GetString("login")),
              "account: \"ann\"\ntoken: \"t0k\"\nserver_id: 3\nclient_version: 210\n");
    EXPECT_EQ(ProtocDecode("game.ChatMessage", lua.GetString("chat")),
              "channel: WHISPER\nsender_id: 7\ntext: \"hi\"\ntarget_id: 0\n");
    // Each element of the repeated `path` is a block of its own, in the order of the Lua array.
    EXPECT_EQ(ProtocDecode("game.MoveRequest", lua.GetString("move")),
              "role_id: 9\nto {\n  x: -1\n  y: 2\n}\nspeed: 0.5\npath {\n  x: 1\n  y: 1\n}\npath {\n  x: 2\n  y: 2\n}\n");
}

// pb.decode reads the wire itself; libprotobuf's parser (through
// reflection) is the reference it must agree with, including on what is
// malformed and on the merge rules of repeated occurrences.
TEST_F(PbWire, DecodeAgreesWithLibprotobufsParser) {
    lua.SetString("legacy_descriptor", ReadBinary(kLegacyDescriptor));
    lua.SetString("fixture", ReadBinary(kRoleInfoBin));
    // PushReferenceDecode gets the index of the pb table and leaves one value above it.
    // lua_setglobal takes that value off and lua_pop removes the table, so the stack ends at the
    // height it started from.
    lua_State* L = lua.L();
    lua_getglobal(L, "pb");
    orv::lualibs::PushReferenceDecode(L, -1);
    lua_setglobal(L, "reference_decode");
    lua_pop(L, 1);
    // Each case runs under both default-value options. First both decoders must agree on accepting
    // or refusing, then accepted results are compared field by field; the wording of refusals may
    // differ. Tags are varints in decimal escapes: \146\1 is (146 - 128) + 1 * 128 = 146 = 18 * 8
    // + 2, so field 18, length-delimited, which is `position`. string.char(#item) is a complete
    // length prefix only while `item` is shorter than 128 bytes.
    EXPECT_EQ(lua.Run(R"lua(
      assert(pb.load(legacy_descriptor))
      local item = pb.encode("game.Item", {item_id = 1, count = 2})
      local cases = {
        {"game.RoleInfo", fixture},
        {"game.RoleInfo", pb.encode("game.RoleInfo", role)},
        {"game.RoleInfo", fixture .. fixture},                          -- everything twice: merge and append
        {"game.RoleInfo", "\146\1\2\8\3" .. "\146\1\2\16\4"},           -- position twice: fields merge
        {"game.RoleInfo", "\194\1\1a" .. "\200\1\7" .. "\194\1\1b"},    -- oneof: last member wins
        {"game.RoleInfo", "\154\1\2\1\2" .. "\152\1\3"},                -- packed run then unpacked element
        {"game.RoleInfo", "\154\1\0"},                                  -- empty packed run
        {"game.RoleInfo", "\26\1x" .. "\24\5"},                         -- level with the wrong wire type is skipped
        {"game.RoleInfo", "\26\1x"},                                    -- ... and then reads as its default
        {"game.RoleInfo", "\178\1\4\10\2hp" .. "\178\1\6\10\2hp\16\9"}, -- map key twice: last wins
        {"game.RoleInfo", "\186\1\0" .. "\178\1\0"},                    -- map entries with no key or value
        {"game.RoleInfo", "\24\0" .. "\208\1\0"},                       -- zeros on the wire
        {"game.RoleInfo", "\128\1\9"},                                  -- unknown open-enum value
        {"game.RoleInfo", "\170\1" .. string.char(#item) .. item .. "\170\1\0"},
        {"game.RoleInfo", "\248\6\1\251\6\8\1\252\6\24\1"},             -- unknown varint and group
        {"game.RoleInfo", "\251\6\8\1"},                                -- unknown group never closed
        {"game.RoleInfo", "\252\6"},                                    -- end of a group never opened
        {"game.RoleInfo", "\200\135\235\149\77\1"},                     -- 5-byte tag with bits past 32
        {"game.RoleInfo", "\200\135\235\149\205\1\1"},                  -- 6-byte tag
        {"game.RoleInfo", "\114\129\128\128\128\0o"},                   -- length in 5 bytes, redundant zeros
        {"game.RoleInfo", "\114\129\128\128\128\128\0o"},               -- length in 6 bytes
        {"game.RoleInfo", "\114\129\128\128\128\8o"},                   -- length past INT32_MAX
        {"game.RoleInfo", "\9\1\2"},                                    -- double, cut short
        {"game.RoleInfo", "\154\1\3\1\2"},                              -- packed run cut short
        {"game.RoleInfo", "\154\1\1\128"},                              -- packed varint cut short
        {"game.RoleInfo", "\178\1\2\16"},                               -- map entry cut short
        {"game.RoleInfo", "\114\2\192\128"},                            -- overlong UTF-8 in a proto3 string
        {"legacy.Settings", "\8\1\40\9\40\2"},                          -- closed enum: unknown value dropped
        {"legacy.Settings", "\8\1\40\9"},                               -- ... leaving the declared default
        {"legacy.Settings", "\8\1\66\0"},                               -- child without its required id
        {"legacy.Settings", "\66\2\8\1"},                               -- top level without id
        {"legacy.Settings", "\66\0\66\2\8\1\8\1"},                      -- child completed by a second occurrence
        {"legacy.Settings", "\8\1\50\3\1\2\3\48\4"},                    -- packed run into an unpacked field
      }
      for _, option in ipairs({"use_default_values", "no_default_values"}) do
        pb.option(option)
        for i, c in ipairs(cases) do
          local ours, why = pb.decode(c[1], c[2])
          local theirs, why2 = reference_decode(c[1], c[2])
          if (ours == nil) ~= (theirs == nil) then
            error(option .. " case " .. i .. ": pb says " .. tostring(why) .. ", reference says " .. tostring(why2), 0)
          end
          if ours then same(ours, theirs, option .. " case " .. i) end
        end
      end
    )lua"), "");
}

// pb writes fields in libprotobuf's order with its encodings (packed runs,
// sign-extended negative int32, zigzag, fixed widths), so what the generated
// class re-serializes after parsing pb's bytes is the same bytes.
TEST_F(PbWire, BytesEqualLibprotobufsCanonicalEncoding) {
    // The maps are cut down to one entry each because protobuf does not fix the order of map
    // entries, and two entries could come out swapped and break a byte comparison. The value -0.0
    // equals 0 but has another bit pattern, so both sides must agree on whether it counts as the
    // default. As an int32, -42 is sign-extended to 64 bits and takes ten bytes as a varint.
    ASSERT_EQ(lua.Run(R"lua(
      role.attributes = {str = 10}; role.equipment = {[4] = {item_id = 2002, count = 2}}
      role.friend_notes = {[-1] = "neg"}; role.level = -42; role.exp_rate = -0.0
      full = pb.encode("game.RoleInfo", role)
      chat = pb.encode("game.ChatMessage", {channel = "SYSTEM", text = "x", target_id = 5, sent_at = -1})
    )lua"), "");
    game::RoleInfo role;
    const std::string full = lua.GetString("full");
    ASSERT_TRUE(role.ParseFromString(full));
    // Parsing alone would accept the fields in another order or a longer encoding of the same
    // values. Serialising again and comparing bytes pins both.
    EXPECT_EQ(role.SerializeAsString(), full);
    EXPECT_EQ(role.level(), -42);
    // This is 2^53 + 1, which a double cannot hold; it would round to 9007199254740992. The exact
    // value shows that no step between the Lua table and the wire went through a double.
    EXPECT_EQ(role.exp(), 9007199254740993);
    EXPECT_EQ(role.friend_notes().at(-1), "neg");
    game::ChatMessage chat;
    const std::string chatBytes = lua.GetString("chat");
    ASSERT_TRUE(chat.ParseFromString(chatBytes));
    EXPECT_EQ(chat.SerializeAsString(), chatBytes);
    EXPECT_TRUE(chat.has_target_id());
}

}  // namespace
