-- Writes the seed corpus of fuzz_lualibs_pb_decode with pb.encode.
-- Run in a Lua state that has pb; arguments: descriptor set path, output folder.
-- A seed is one byte (bits 0-5: index into the fuzz target's list of types,
-- bit 6: no_default_values, bit 7: enum_as_value), then the wire bytes.
local pb = require "pb"
local descriptor, out = ...
assert(pb.loadfile(descriptor))
local seeds = {
  {0, "game.LoginRequest", {account = "ann", token = "t0k", server_id = 3, device_id = "d-1", client_version = 210}},
  {1, "game.LoginResponse", {result = 1, player_id = "9007199254740993", reason = "ok", server_time = 1700000000,
                             roles = {{role_id = 1, name = "Ann", job = "MAGE", level = 9}, {role_id = 2, name = "Bo"}}}},
  {2, "game.ChatMessage", {channel = "WHISPER", sender_id = 5, sender_name = "Bo", text = "hi", target_id = 0, sent_at = -1}},
  {3, "game.MoveRequest", {role_id = 9, from = {x = 1, y = 2}, to = {x = -1, y = 2}, direction = 6, speed = 0.5,
                           path = {{x = 1, y = 1}, {x = 2, y = 2}}}},
  {4, "game.MoveNotify", {role_id = 9, position = {x = 10, y = -10}, direction = 2, tick = 4000000000}},
  {6, "game.RoleInfo", {exp_rate = 1.5, move_speed = 2.25, level = 42, exp = "9007199254740993", gold = 4294967295,
                        role_id = "18446744073709551615", hp_delta = -120, honor = -7, color_code = 3735928559,
                        guild_key = "81985529216486895", map_x = -5, login_stamp = -1, online = true, name = "Knight",
                        avatar = "\0\1\255", gender = "FEMALE", job = "MAGE", position = {x = -5, y = 7},
                        skill_ids = {1, 2, 300000}, titles = {"First", "Second"},
                        bag = {{item_id = 1001, count = 3, extra = "\1\2"}}, attributes = {str = 10, agi = -3},
                        equipment = {[4] = {item_id = 2002, count = 2}}, guild_name = "Lotus", vip_level = 0,
                        unlocked_jobs = {"WARRIOR", 9}, friend_notes = {[-1] = "neg"}}},
  {6 + 128, "game.RoleInfo", {party_id = 77, gender = 2}},
}
for i, s in ipairs(seeds) do
  local f = assert(io.open(out .. "/seed" .. i, "wb"))
  f:write(string.char(s[1]), pb.encode(s[2], s[3]))
  f:close()
end
