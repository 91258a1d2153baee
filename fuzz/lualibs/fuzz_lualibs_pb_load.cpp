// pb.load of arbitrary bytes as a FileDescriptorSet. When the set loads,
// every message type it names must encode an empty table (or refuse it for a
// missing required field) and decode what that gave; then the types are
// cleared for the next input.
#include "lualibs/pb/PbModule.h"

#include <google/protobuf/stubs/logging.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>

namespace {

const char* kCheck = R"lua(
local pb, bytes = ...
pb.clear()
local ok, why = pb.load(bytes)
if not ok then assert(type(why) == "string"); return end
-- pb does not list its types, so probe names made of the identifiers in the
-- bytes: each alone and each "package.Message" pair (first 12 identifiers).
local idents = {}
for name in bytes:gmatch("[%a_][%w_%.]*") do
  if #idents < 12 then idents[#idents + 1] = name end
end
local function probe(name)
  local full, kind = pb.type(name)
  if kind == "message" then
    local ok2, wire = pcall(pb.encode, full, {})
    if ok2 then
      assert(pb.decode(full, wire))
    else
      assert(tostring(wire):find("required field is missing", 1, true), wire)
    end
    pb.fields(full)
  elseif kind == "enum" then
    pb.fields(full)
  end
end
for _, a in ipairs(idents) do
  probe(a)
  for _, b in ipairs(idents) do probe(a .. "." .. b) end
end
)lua";

void* MallocAlloc(void*, void* block, std::size_t, std::size_t size) {
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

lua_State* State() {
    static lua_State* L = [] {
        google::protobuf::SetLogHandler(nullptr);
        lua_State* s = lua_newstate(MallocAlloc, nullptr);  // malloc: visible to LeakSanitizer
        luaL_openlibs(s);
        luaJIT_setmode(s, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
        lua_pushcfunction(s, luaopen_pb);
        lua_call(s, 0, 1);
        lua_setglobal(s, "pb");
        if (luaL_loadstring(s, kCheck) != 0) std::abort();
        lua_setglobal(s, "check");
        return s;
    }();
    return L;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    lua_State* L = State();
    lua_getglobal(L, "check");
    lua_getglobal(L, "pb");
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    if (lua_pcall(L, 2, 0, 0) != 0) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        std::abort();
    }
    lua_gc(L, LUA_GCSTEP, 50);
    return 0;
}
