// pb.decode of arbitrary bytes. The first byte picks the demo message type
// and the decoding options; the rest are the wire bytes. pb.decode must agree
// with libprotobuf's own parser (the reference decoder) on whether the bytes
// are well-formed and on the table; a decoded table must encode again, and
// those bytes decode to the same table.
#include "lualibs/pb/PbModule.h"

#include <google/protobuf/stubs/logging.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const char* kTypes[] = {"game.LoginRequest", "game.LoginResponse", "game.ChatMessage", "game.MoveRequest",
                        "game.MoveNotify",   "game.Item",          "game.RoleInfo"};
constexpr int kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);

const char* kCheck = R"lua(
local pb, reference, name, bytes, as_value, defaults = ...
local function same(a, b)
  if type(a) ~= type(b) then return false end
  if type(a) ~= "table" then return a == b or (a ~= a and b ~= b) end  -- NaN equals NaN here
  for k, v in pairs(a) do if not same(v, b[k]) then return false end end
  for k in pairs(b) do if a[k] == nil then return false end end
  return true
end
pb.option(as_value and "enum_as_value" or "enum_as_name")
pb.option(defaults and "use_default_values" or "no_default_values")
local t, why = pb.decode(name, bytes)
local r, why2 = reference(name, bytes)
assert((t == nil) == (r == nil), "pb.decode and the reference disagree: " .. tostring(why) .. " / " .. tostring(why2))
if t == nil then assert(type(why) == "string"); return end
assert(same(t, r), "pb.decode and the reference decode differently")
local again = pb.encode(name, t)
assert(same(pb.decode(name, again), t), "re-encoded bytes decode differently")
)lua";

// Lua memory from malloc, so that LeakSanitizer sees what Lua objects (the
// pb module's state among them) point to; LuaJIT's own allocator maps memory
// the leak checker does not scan.
void* MallocAlloc(void*, void* block, std::size_t, std::size_t size) {
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

lua_State* State() {
    static lua_State* L = [] {
        google::protobuf::SetLogHandler(nullptr);  // invalid UTF-8 would log on every run
        lua_State* s = lua_newstate(MallocAlloc, nullptr);
        luaL_openlibs(s);
        // The JIT keeps pointers in machine-code areas the leak checker does
        // not scan; the interpreter runs the same pb code.
        luaJIT_setmode(s, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
        lua_pushcfunction(s, luaopen_pb);
        lua_call(s, 0, 1);
        lua_setglobal(s, "pb");
        std::ifstream in(ORV_FUZZ_GAME_DESCRIPTOR, std::ios::binary);
        std::string set((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        lua_getglobal(s, "pb");
        lua_getfield(s, -1, "load");
        lua_pushlstring(s, set.data(), set.size());
        lua_call(s, 1, 1);
        if (!lua_toboolean(s, -1)) {
            std::fprintf(stderr, "cannot load %s\n", ORV_FUZZ_GAME_DESCRIPTOR);
            std::abort();
        }
        lua_settop(s, 0);
        lua_getglobal(s, "pb");
        orv::lualibs::PushReferenceDecode(s, -1);
        lua_setglobal(s, "reference");
        lua_settop(s, 0);
        if (luaL_loadstring(s, kCheck) != 0) std::abort();
        lua_setglobal(s, "check");
        return s;
    }();
    return L;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size == 0) return 0;
    lua_State* L = State();
    lua_getglobal(L, "check");
    lua_getglobal(L, "pb");
    lua_getglobal(L, "reference");
    lua_pushstring(L, kTypes[(data[0] & 0x3F) % kTypeCount]);
    lua_pushlstring(L, reinterpret_cast<const char*>(data + 1), size - 1);
    lua_pushboolean(L, (data[0] & 0x80) != 0);
    lua_pushboolean(L, (data[0] & 0x40) == 0);
    if (lua_pcall(L, 6, 0, 0) != 0) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        std::abort();
    }
    lua_gc(L, LUA_GCSTEP, 50);
    return 0;
}
