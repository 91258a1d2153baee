// pb.encode / pb.decode semantics: round trips, presence rules of proto2 and
// proto3, 64-bit values, enum options, errors for bad tables and malformed
// bytes.
#include "LuaHarness.h"
#include "PbFixtures.h"

#include <gtest/gtest.h>

using namespace lualibs_test;

namespace {

// GoogleTest builds a new fixture object for each test, and with it a new Lua state. The tests
// depend on that: they change `role` and set options such as no_default_values without putting
// them back, while others expect the defaults.
class PbEncodeDecode : public ::testing::Test {
protected:
    void SetUp() override {
        // The descriptors stay in Lua globals after loading, which lets a test clear the types and
        // load game_descriptor again.
        lua.SetString("game_descriptor", ReadBinary(kGameDescriptor));
        lua.SetString("legacy_descriptor", ReadBinary(kLegacyDescriptor));
        // assert turns a failed load into a Lua error, so Run returns its text. A fatal failure in
        // SetUp keeps the test body from running on missing types.
        ASSERT_EQ(lua.Run("assert(pb.load(game_descriptor)); assert(pb.load(legacy_descriptor))"), "");
        ASSERT_EQ(lua.Run(kRoleInfoLua), "");
    }
    LuaHarness lua;
};

// `role` can be compared directly because it is written in the form decode returns: enum names,
// and text for 64-bit values a double cannot hold. guild_name has to be removed before party_id is
// set, since encoding refuses a table with both members of the oneof.
TEST_F(PbEncodeDecode, RoundTripsEveryFieldKind) {
    EXPECT_EQ(lua.Run(R"lua(
      same(pb.decode("game.RoleInfo", pb.encode("game.RoleInfo", role)), role)
      -- the other oneof member replaces the first
      role.guild_name = nil; role.party_id = 77
      local back = pb.decode("game.RoleInfo", pb.encode("game.RoleInfo", role))
      same(back.party_id, 77); same(back.guild_name, nil)
    )lua"), "");
}

// Zeros, empty strings and empty tables add no bytes, so the whole message encodes to "", and
// decoding "" fills them in again. The optional vip_level differs: zero is written in 3 bytes, a
// two-byte tag and one byte of value. The option is set last because the earlier checks need the
// filled-in defaults.
TEST_F(PbEncodeDecode, Proto3ImplicitPresenceSkipsZerosAndDecodesThemAsDefaults) {
    EXPECT_EQ(lua.Run(R"lua(
      same(pb.encode("game.RoleInfo", {level = 0, name = "", online = false, gender = "GENDER_UNKNOWN",
                                       skill_ids = {}, attributes = {}}), "")
      local t = pb.decode("game.RoleInfo", "")
      same(t.level, 0); same(t.name, ""); same(t.online, false); same(t.gender, "GENDER_UNKNOWN")
      same(t.exp, 0); same(t.skill_ids, {}); same(t.attributes, {})
      same(t.position, nil)                 -- messages keep their presence
      same(t.vip_level, nil)                -- proto3 optional: absent stays nil
      same(t.guild_name, nil); same(t.party_id, nil)
      -- proto3 optional set to zero is on the wire and comes back
      local w = pb.encode("game.RoleInfo", {vip_level = 0})
      assert(#w == 3, #w)
      same(pb.decode("game.RoleInfo", w).vip_level, 0)
      pb.option("no_default_values")
      same(pb.decode("game.RoleInfo", pb.encode("game.RoleInfo", {level = 5})), {level = 5})
    )lua"), "");
}

// With only id sent, the other fields read as their defaults, except the unset child message,
// which stays absent. Sending volume = 70 must change the bytes although 70 is the default. The
// nested comparison comes after no_default_values is set, since otherwise each level would gain
// default fields that the input table lacks.
TEST_F(PbEncodeDecode, Proto2ExplicitPresenceAndDeclaredDefaults) {
    EXPECT_EQ(lua.Run(R"lua(
      local t = pb.decode("legacy.Settings", pb.encode("legacy.Settings", {id = 1}))
      same(t, {id = 1, volume = 70, title = "hero", music = true, mode = "HARD",
               big = "9007199254740993", ratio = 0, slots = {}})
      -- a value equal to its default is still sent: presence is explicit
      assert(pb.encode("legacy.Settings", {id = 1, volume = 70}) ~= pb.encode("legacy.Settings", {id = 1}))
      pb.option("no_default_values")
      same(pb.decode("legacy.Settings", pb.encode("legacy.Settings", {id = 1, volume = 70})), {id = 1, volume = 70})
      -- nested messages of the same type
      local nested = {id = 1, child = {id = 2, child = {id = 3, title = "deep"}}}
      same(pb.decode("legacy.Settings", pb.encode("legacy.Settings", nested)), nested)
    )lua"), "");
}

// The two directions fail differently: encode raises an error, while decode returns nil and a
// reason. The field path includes the parent, as in 'child.id'. sub(3) cuts off the first two
// bytes, the tag and value of id, and leaves a well-formed message that merely lacks the required
// field.
TEST_F(PbEncodeDecode, Proto2RequiredFieldsAreEnforcedBothWays) {
    EXPECT_EQ(lua.Run(R"lua(
      fails(function() pb.encode("legacy.Settings", {volume = 1}) end, "field 'id': required field is missing")
      fails(function() pb.encode("legacy.Settings", {id = 1, child = {}}) end, "field 'child.id'")
      local t, why = pb.decode("legacy.Settings", pb.encode("legacy.Settings", {id = 1, volume = 3}):sub(3))
      same(t, nil); assert(why:find("required", 1, true), why)
    )lua"), "");
}

// Numbers come back up to 2^53 in size, and anything larger comes back as decimal text. That holds
// even for 2^62, which a double stores exactly, so the result type depends on magnitude alone. The
// refused values sit just past the ranges: 2^63 for the signed exp, 2^64 and -1 for the unsigned
// role_id. Text must be digits with at most a leading minus, so " 1", "+1" and "" fail, as do
// fractions, NaN and infinity.
TEST_F(PbEncodeDecode, SixtyFourBitValuesAreNumbersWhenExactElseDecimalText) {
    EXPECT_EQ(lua.Run(R"lua(
      local cases = {  -- field, value given, value decoded
        {"exp", 9007199254740992, 9007199254740992},           -- 2^53 still exact
        {"exp", -9007199254740992, -9007199254740992},
        {"exp", "9007199254740993", "9007199254740993"},
        {"exp", "-9223372036854775808", "-9223372036854775808"},
        {"exp", "42", 42},                                     -- text accepted, small comes back as number
        {"exp", 2^62, "4611686018427387904"},                  -- exact double beyond 2^53
        {"role_id", "18446744073709551615", "18446744073709551615"},
        {"guild_key", 2^63, "9223372036854775808"},
        {"honor", "-1", -1},
        {"login_stamp", "9223372036854775807", "9223372036854775807"},
      }
      for i, c in ipairs(cases) do
        local back = pb.decode("game.RoleInfo", pb.encode("game.RoleInfo", {[c[1]] = c[2]}))
        same(back[c[1]], c[3], "case " .. i)
      end
      local bad = {
        {"exp", "9223372036854775808"}, {"exp", "12a"}, {"exp", " 1"}, {"exp", "+1"}, {"exp", ""},
        {"exp", "-"}, {"exp", 2^63}, {"exp", 0.5}, {"role_id", "-1"}, {"role_id", -1},
        {"role_id", "18446744073709551616"}, {"role_id", 2^64}, {"exp", 0/0}, {"exp", 1/0},
      }
      for _, c in ipairs(bad) do
        fails(function() pb.encode("game.RoleInfo", {[c[1]] = c[2]}) end, "field '" .. c[1] .. "'")
      end
    )lua"), "");
}

// A name and its number must give the same bytes, here "MAGE" and 2. An option holds until it is
// changed, so enum_as_name has to be set before mode = 1 can read back as "EASY". Under
// enum_as_value repeated enums turn into numbers too: {"MAGE", 4} gives {2, 4}.
TEST_F(PbEncodeDecode, EnumsByNameOrNumberAndTheDecodeOption) {
    EXPECT_EQ(lua.Run(R"lua(
      same(pb.encode("game.RoleInfo", {job = "MAGE"}), pb.encode("game.RoleInfo", {job = 2}))
      same(pb.decode("game.RoleInfo", pb.encode("game.RoleInfo", {job = 2})).job, "MAGE")
      -- proto3 enums are open: an unlisted number survives, as a number
      same(pb.decode("game.RoleInfo", pb.encode("game.RoleInfo", {gender = 9})).gender, 9)
      same(pb.decode("game.ChatMessage", pb.encode("game.ChatMessage", {channel = "WHISPER"})).channel, "WHISPER")
      pb.option("enum_as_value")
      local t = pb.decode("game.RoleInfo", pb.encode("game.RoleInfo", {job = "ARCHER", unlocked_jobs = {"MAGE", 4}}))
      same(t.job, 3); same(t.unlocked_jobs, {2, 4})
      pb.option("enum_as_name")
      same(pb.decode("legacy.Settings", pb.encode("legacy.Settings", {id = 1, mode = 1})).mode, "EASY")
      fails(function() pb.option("enum_as_banana") end, "unknown option")
    )lua"), "");
}

// Field names are matched by the key string itself: keys made at run time,
// names of other types' fields and look-ups after the types were reloaded and
// the old caches collected must all read as by name.
TEST_F(PbEncodeDecode, FieldNamesAreFoundHoweverTheKeyWasMade) {
    // Both keys are put together at run time: "lev" with "el", and the character codes that spell
    // "name". Lua frees an object with a finalizer only in a cycle after the one that finalized
    // it, hence two collections in each round. A misspelt key is tried after each reload to show
    // that a stale entry does not match it.
    EXPECT_EQ(lua.Run(R"lua(
      local wire = pb.encode("game.RoleInfo", {level = 7, name = "ab"})
      local parts = {"lev", "el"}
      local t = {[parts[1] .. parts[2]] = 7, [string.char(110, 97, 109, 101)] = "ab"}
      same(pb.encode("game.RoleInfo", t), wire)
      fails(function() pb.encode("game.Vec2", {level = 1}) end, "field 'level': no such field in game.Vec2")
      fails(function() pb.encode("game.RoleInfo", {["level "] = 1}) end, "no such field")
      for round = 1, 3 do
        pb.clear(); collectgarbage(); collectgarbage()
        assert(pb.load(game_descriptor))
        same(pb.encode("game.RoleInfo", {level = 7, name = "ab"}), wire)
        fails(function() pb.encode("game.RoleInfo", {levle = 1}) end, "no such field")
      end
    )lua"), "");
}

// The path in a message shows where the value sits: a dot enters a message, [2] is an array
// position and [str] a map key. Apart from the oneof case, a table holds a single fault, so the
// order in which its keys are visited cannot change which error appears.
TEST_F(PbEncodeDecode, BadTablesRaiseErrorsNamingTheField) {
    // Some values lie just outside a range: 2^31 is one more than the largest int32, and 1e300 is
    // far beyond a float. Mode 7 is refused because proto2 enums are closed, while an unlisted
    // number is kept for a proto3 enum. The table that contains itself ends at the nesting limit
    // instead of recursing forever.
    EXPECT_EQ(lua.Run(R"lua(
      local cases = {  -- type, table, text the error must contain
        {"game.RoleInfo", {levle = 1}, "field 'levle': no such field in game.RoleInfo"},
        {"game.RoleInfo", {level = "1"}, "field 'level': integer expected, got string"},
        {"game.RoleInfo", {level = 1.5}, "field 'level'"},
        {"game.RoleInfo", {level = 2^31}, "field 'level'"},
        {"game.RoleInfo", {gold = -1}, "field 'gold'"},
        {"game.RoleInfo", {online = 1}, "field 'online': boolean expected, got number"},
        {"game.RoleInfo", {name = 5}, "field 'name': string expected, got number"},
        {"game.RoleInfo", {name = "\255"}, "field 'name': string is not valid UTF-8"},
        {"game.RoleInfo", {move_speed = 1e300}, "field 'move_speed': number out of range for float"},
        {"game.RoleInfo", {exp_rate = "1"}, "field 'exp_rate': number expected"},
        {"game.RoleInfo", {job = "COOK"}, "field 'job': 'COOK' is not a value of game.Job"},
        {"game.RoleInfo", {job = true}, "field 'job': enum name or number expected"},
        {"game.RoleInfo", {position = 3}, "field 'position': table expected, got number"},
        {"game.RoleInfo", {position = {z = 1}}, "field 'position.z': no such field in game.Vec2"},
        {"game.RoleInfo", {skill_ids = 1}, "field 'skill_ids': array table expected"},
        {"game.RoleInfo", {titles = {"a", 2}}, "field 'titles[2]': string expected"},
        {"game.RoleInfo", {bag = {{}, {count = "x"}}}, "field 'bag[2].count': integer expected"},
        {"game.RoleInfo", {attributes = {str = "x"}}, "field 'attributes[str]': integer expected"},
        {"game.RoleInfo", {attributes = {[1] = 5}}, "field 'attributes': map key: string expected"},
        {"game.RoleInfo", {equipment = {[2] = {item_id = -1}}}, "field 'equipment[2].item_id'"},
        {"game.RoleInfo", {guild_name = "a", party_id = 1}, "oneof 'affiliation' has both"},
        {"game.RoleInfo", {[1] = 5}, "field names must be strings, got number"},
        {"legacy.Settings", {id = 1, mode = 7}, "field 'mode': 7 is not a value of legacy.Settings.Mode"},
      }
      for i, c in ipairs(cases) do
        local err = fails(function() pb.encode(c[1], c[2]) end, c[3])
        assert(err:find("pb.encode " .. c[1], 1, true), err)
      end
      -- bytes fields take any bytes; a table that contains itself is refused
      pb.encode("game.RoleInfo", {avatar = "\255\0"})
      local loop = {id = 1}; loop.child = loop
      fails(function() pb.encode("legacy.Settings", loop) end, "nested too deeply")
      fails(function() pb.encode("game.Nope", {}) end, "unknown message type 'game.Nope'")
      fails(function() pb.encode("game.RoleInfo", "x") end, "table expected")
    )lua"), "");
}

// Decoding must never raise on bad input: each case has to give nil and a reason that names the
// message type. Depth is tested on both sides of the limit, with 90 levels accepted and 120
// refused.
TEST_F(PbEncodeDecode, MalformedBytesGiveNilAndAReason) {
    // varint writes seven bits at a time, low bits first, with 128 added while more follow: 300
    // becomes 172, 2. nested wraps a message in another one, where 66 is the tag of field 8 with a
    // length (8 * 8 + 2). In the last check the bytes before and after `known` carry fields 111
    // and 117, and level must still read 3.
    EXPECT_EQ(lua.Run(R"lua(
      local function varint(n)
        local s = ""
        while n >= 128 do s = s .. string.char(n % 128 + 128); n = math.floor(n / 128) end
        return s .. string.char(n)
      end
      local function nested(levels)  -- {id = 1, child = {id = 1, child = ...}}
        local m = "\8\1"
        for i = 1, levels do m = "\8\1\66" .. varint(#m) .. m end
        return m
      end
      assert(pb.decode("legacy.Settings", nested(90)))
      local cases = {
        "\8",                       -- varint cut short
        "\8\255\255\255\255\255\255\255\255\255\255\1",  -- varint of 11 bytes
        "\114\5ab",                 -- name: length past the end
        "\114\255\255\255\255\15",  -- name: length near 4 GiB
        "\14\0",                    -- wire type 6
        "\0\1",                     -- field number 0
        "\11\0",                    -- group start never closed
        "\114\1\255",               -- name: invalid UTF-8 in a proto3 string
      }
      for i, bytes in ipairs(cases) do
        local t, why = pb.decode("game.RoleInfo", bytes)
        same(t, nil, "case " .. i); assert(type(why) == "string" and why:find("game.RoleInfo", 1, true), why)
      end
      local t, why = pb.decode("legacy.Settings", nested(120))  -- past the nesting limit of 100
      same(t, nil); assert(why:find("nested too deeply", 1, true), why)
      -- unknown fields are skipped
      local known = pb.encode("game.RoleInfo", {level = 3})
      same(pb.decode("game.RoleInfo", "\248\6\1" .. known .. "\170\7\2hi").level, 3)
    )lua"), "");
}

TEST_F(PbEncodeDecode, ErrorsLeaveTheLuaStackBalanced) {
    lua_State* L = lua.L();
    const int top = lua_gettop(L);
    // Repeats both kinds of failure, a raised error and a returned nil, in the same Lua state, so
    // that damage left by one round can show up in a later one.
    for (int i = 0; i < 50; ++i) {
        // The bad value sits inside a message within an array, so the error leaves the encoder
        // from a nested level.
        ASSERT_NE(lua.Run("pb.encode('game.RoleInfo', {bag = {{count = 'x'}}})"), "");
        // The doubled backslash is for C++; Lua sees '\8', a tag with no value after it. Comparing
        // with nil looks at the first result and leaves out the reason.
        ASSERT_EQ(lua.Run("assert(pb.decode('game.RoleInfo', '\\8') == nil)"), "");
    }
    EXPECT_EQ(lua_gettop(L), top);
}

}  // namespace
