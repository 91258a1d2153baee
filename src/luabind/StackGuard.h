// Checks that code leaves the Lua stack as it found it. Bindings' tests wrap
// each call in one and assert Balanced() at the end.
#pragma once

#include <lua.hpp>

namespace luabind {

class StackGuard {
public:
    explicit StackGuard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

    // Values pushed (positive) or popped (negative) since construction.
    int Delta() const { return lua_gettop(L_) - top_; }
    bool Balanced() const { return Delta() == 0; }
    // Puts the stack back where it was (for clean-up after a failed check).
    void Restore() const { lua_settop(L_, top_); }

private:
    lua_State* L_;
    int top_;
};

}  // namespace luabind
