// Paths of the build-time fixtures and the Lua value that
// fixtures/role_info.txtpb describes, as pb.decode hands it back.
#pragma once

namespace lualibs_test {

// The build must define each ORV_TEST_ macro below as a string literal, or a source that includes
// this header does not compile. `inline` lets several test sources include these definitions
// without clashing at link time.
inline const char* kGameDescriptor = ORV_TEST_GAME_DESCRIPTOR;
// PbEncodeDecode loads this descriptor next to the game one in the same Lua state, so types are
// addressed by their full names, such as game.RoleInfo and legacy.Settings.
inline const char* kLegacyDescriptor = ORV_TEST_LEGACY_DESCRIPTOR;
inline const char* kRoleInfoBin = ORV_TEST_ROLE_INFO_BIN;
inline const char* kRoleInfoGolden = ORV_TEST_ROLE_INFO_GOLDEN;
inline const char* kGameProtoDir = ORV_TEST_GAME_PROTO_DIR;
inline const char* kProtoc = ORV_TEST_PROTOC;

// Defines the global `role` (a RoleInfo using every field kind).
inline const char* kRoleInfoLua = R"lua(
role = {
  exp_rate = 1.5, move_speed = 2.25, level = 42,
  exp = "9007199254740993",            -- 2^53 + 1: beyond a double, so text
  gold = 4294967295,
  role_id = "18446744073709551615",
  hp_delta = -120,
  honor = "-9007199254740993",
  color_code = 3735928559,
  guild_key = "81985529216486895",
  map_x = -2147483648,
  login_stamp = -1,
  online = true,
  name = "Knight \224\185\132\224\184\151\224\184\162",
  avatar = "\0\1\255",
  gender = "FEMALE", job = "MAGE",
  position = {x = -5, y = 7},
  skill_ids = {1, 2, 300000},
  titles = {"First", "Second"},
  bag = {{item_id = 1001, count = 3, extra = "\1\2"}, {item_id = 1002, count = 1, extra = ""}},
  attributes = {str = 10, agi = -3},
  equipment = {[1] = {item_id = 2001, count = 1, extra = ""}, [4] = {item_id = 2002, count = 2, extra = ""}},
  guild_name = "Lotus",
  vip_level = 0,                       -- proto3 optional: present although zero
  unlocked_jobs = {"WARRIOR", "MAGE"},
  friend_notes = {["9007199254740993"] = "big", [-1] = "neg"},
}
)lua";

}  // namespace lualibs_test
