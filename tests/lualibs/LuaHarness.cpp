/*
 * Builds a Lua state in which test scripts can use pb and the comparison helpers, and passes text
 * and bytes between C++ and Lua globals. A script's failure comes back as a string, so a test can
 * compare it with "".
 */
#include "LuaHarness.h"

#include "lualibs/pb/PbModule.h"

#include <fstream>
#include <iterator>

namespace lualibs_test {

namespace {

// same walks both tables, since the first loop alone would miss keys found only in b. fails
// searches for plain text, so brackets and dots in a pattern are literal.
const char* kPrelude = R"lua(
function same(a, b, path)
  path = path or "value"
  if type(a) ~= type(b) then
    error(path .. ": " .. type(a) .. " vs " .. type(b) .. " (" .. tostring(a) .. " vs " .. tostring(b) .. ")", 0)
  end
  if type(a) ~= "table" then
    if a ~= b then error(path .. ": " .. tostring(a) .. " vs " .. tostring(b), 0) end
    return true
  end
  for k, v in pairs(a) do same(v, b[k], path .. "." .. tostring(k)) end
  for k, v in pairs(b) do
    if a[k] == nil then error(path .. "." .. tostring(k) .. ": missing, expected " .. tostring(v), 0) end
  end
  return true
end
function fails(f, pattern)
  local ok, err = pcall(f)
  if ok then error("expected an error containing '" .. pattern .. "'", 0) end
  if not string.find(tostring(err), pattern, 1, true) then
    error("error '" .. tostring(err) .. "' lacks '" .. pattern .. "'", 0)
  end
  return err
end
pb = require "pb"
)lua";

}  // namespace

LuaHarness::LuaHarness() : L_(luaL_newstate()) {
    luaL_openlibs(L_);
    orv::lualibs::PreloadPb(L_);
    Run(kPrelude);
}

LuaHarness::~LuaHarness() { lua_close(L_); }

// A failed load and a failed call both leave their error value on top, so one branch serves both.
// Restoring `top` afterwards removes it.
std::string LuaHarness::Run(const std::string& code) {
    int top = lua_gettop(L_);
    std::string error;
    if (luaL_loadbuffer(L_, code.data(), code.size(), "=test") != 0 || lua_pcall(L_, 0, 0, 0) != 0) {
        error = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "(non-string error)";
    }
    lua_settop(L_, top);
    return error;
}

void LuaHarness::SetString(const char* name, const std::string& bytes) {
    lua_pushlstring(L_, bytes.data(), bytes.size());
    lua_setglobal(L_, name);
}

// The type is tested first because lua_tolstring would turn a number into a string. The explicit
// length keeps zero bytes.
std::string LuaHarness::GetString(const char* name) {
    lua_getglobal(L_, name);
    std::size_t len = 0;
    const char* s = lua_type(L_, -1) == LUA_TSTRING ? lua_tolstring(L_, -1, &len) : nullptr;
    std::string out = s ? std::string(s, len) : std::string();
    lua_pop(L_, 1);
    return out;
}

// A file that cannot be opened gives "", the same as an empty one.
std::string ReadBinary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace lualibs_test
