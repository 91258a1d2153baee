// A fresh Lua state with the standard libraries, pb preloaded and a few
// assertion helpers for the scripts the tests run:
//   same(a, b)        deep equality of plain values and tables
//   fails(f, pattern) f raises an error whose text contains `pattern`
#pragma once

#include <lua.hpp>

#include <string>

namespace lualibs_test {

class LuaHarness {
public:
    LuaHarness();
    ~LuaHarness();
    LuaHarness(const LuaHarness&) = delete;
    LuaHarness& operator=(const LuaHarness&) = delete;

    // Runs a chunk; "" on success, else the error text.
    std::string Run(const std::string& code);
    // Sets global `name` to a Lua string of `bytes`.
    void SetString(const char* name, const std::string& bytes);
    // Global `name` as bytes ("" when it is not a string).
    std::string GetString(const char* name);
    lua_State* L() const { return L_; }

private:
    lua_State* L_;
};

std::string ReadBinary(const std::string& path);

}  // namespace lualibs_test
