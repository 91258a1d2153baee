// pb.decode of arbitrary bytes. The first byte picks the demo message type;
// the rest are the wire bytes. A decoded table is encoded again and decoded
// once more, which must succeed: what pb hands to Lua it can send back.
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
local pb, name, bytes, as_value = ...
pb.option(as_value and "enum_as_value" or "enum_as_name")
local t, why = pb.decode(name, bytes)
if t == nil then assert(type(why) == "string"); return end
local again = pb.encode(name, t)
assert(pb.decode(name, again), "re-encoded bytes do not decode")
)lua";

lua_State* State() {
    static lua_State* L = [] {
        google::protobuf::SetLogHandler(nullptr);  // invalid UTF-8 would log on every run
        lua_State* s = luaL_newstate();
        luaL_openlibs(s);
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
    lua_pushstring(L, kTypes[data[0] % kTypeCount]);
    lua_pushlstring(L, reinterpret_cast<const char*>(data + 1), size - 1);
    lua_pushboolean(L, data[0] >= 128);
    if (lua_pcall(L, 4, 0, 0) != 0) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        std::abort();
    }
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
