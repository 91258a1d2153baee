// Calling Lua from native code through handles, and native callbacks
// (std::function) made from Lua functions and back.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "luabind/Error.h"
#include "luabind/Invoke.h"
#include "luabind/Value.h"

namespace luabind {

namespace detail {

// Pushes call arguments; on a failing conversion puts the stack back to
// `base` before the error leaves.
template <class... A>
void PushArgs(lua_State* L, int base, A&&... args) {
    try {
        (Stack<std::remove_cvref_t<A>>::Push(L, std::forward<A>(args)), ...);
    } catch (...) {
        lua_settop(L, base);
        throw;
    }
}

std::vector<Value> CollectResults(lua_State* L, int first);

}  // namespace detail

template <class... A>
void LuaFunction::Call(A&&... args) const {
    lua_State* L = CheckOpen();
    if (Empty()) throw Error("call of an empty Lua function handle");
    const int base = lua_gettop(L);
    detail::PushTraceback(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, id_);
    detail::PushArgs(L, base, std::forward<A>(args)...);
    detail::ProtectedCall(L, sizeof...(A), 0, base + 1);
    lua_settop(L, base);
}

template <class... A>
std::vector<Value> LuaFunction::CallResults(A&&... args) const {
    lua_State* L = CheckOpen();
    if (Empty()) throw Error("call of an empty Lua function handle");
    const int base = lua_gettop(L);
    detail::PushTraceback(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, id_);
    detail::PushArgs(L, base, std::forward<A>(args)...);
    detail::ProtectedCall(L, sizeof...(A), LUA_MULTRET, base + 1);
    auto results = detail::CollectResults(L, base + 2);
    lua_settop(L, base);
    return results;
}

template <class R, class... A>
R LuaFunction::Invoke(A&&... args) const {
    if constexpr (std::is_void_v<R>) {
        Call(std::forward<A>(args)...);
    } else {
        lua_State* L = CheckOpen();
        if (Empty()) throw Error("call of an empty Lua function handle");
        const int base = lua_gettop(L);
        detail::PushTraceback(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, id_);
        detail::PushArgs(L, base, std::forward<A>(args)...);
        detail::ProtectedCall(L, sizeof...(A), 1, base + 1);
        try {
            R result = Stack<std::remove_cvref_t<R>>::Get(L, -1);
            lua_settop(L, base);
            return result;
        } catch (const detail::ArgError& e) {
            lua_settop(L, base);
            throw Error("Lua function returned a value that is not a " + e.expected);
        } catch (...) {
            lua_settop(L, base);
            throw;
        }
    }
}

// A native callback that calls the Lua function: what a script assigns to a
// native event. Errors in Lua reach the caller of the callback as LuaError.
template <class R, class... A>
std::function<R(A...)> MakeCallback(LuaFunction fn) {
    if (fn.Empty()) return {};
    return [fn = std::move(fn)](A... args) -> R { return fn.template Invoke<R>(std::forward<A>(args)...); };
}

// Lua function -> std::function; std::function -> a Lua function that calls it.
template <class R, class... A>
struct Stack<std::function<R(A...)>> {
    static int Push(lua_State* L, std::function<R(A...)> f) {
        if (!f) {
            lua_pushnil(L);
            return 1;
        }
        using Fn = std::function<R(A...)>;
        auto* method = new detail::OverloadOf<Fn, R(A...)>(std::move(f));
        detail::PushOwnedOverload(L, method);
        return 1;
    }
    static std::function<R(A...)> Get(lua_State* L, int idx) {
        return MakeCallback<R, A...>(Stack<LuaFunction>::Get(L, idx));
    }
    static bool Is(lua_State* L, int idx) { return Stack<LuaFunction>::Is(L, idx); }
};

}  // namespace luabind
