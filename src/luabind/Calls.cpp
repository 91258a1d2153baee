// Protected calls into Lua, dotted-name resolution, and the dispatcher that
// every bound native function runs through.
#include <cstdint>
#include <cstring>
#include <new>

#include "luabind/Core.h"
#include "luabind/Error.h"
#include "luabind/Invoke.h"

namespace luabind::detail {

namespace {

constexpr const char* kTracebackField = "luabind.traceback";

// Error handler of protected calls: keeps the message as the error value and
// stores the traceback beside it, taken where the error was raised.
int TracebackHandler(lua_State* L) {
    if (!lua_isstring(L, 1)) {
        if (!luaL_callmeta(L, 1, "__tostring")) lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        lua_replace(L, 1);
    }
    luaL_traceback(L, L, nullptr, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kTracebackField);
    lua_settop(L, 1);
    return 1;
}

// t[k] with metamethods, run protected: a failing __index reads as missing.
int GetFieldProtected(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

}  // namespace

void PushTraceback(lua_State* L) {
    Core& core = GetCore(L);
    if (core.traceback == LUA_NOREF) {
        lua_pushcfunction(L, TracebackHandler);
        core.traceback = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.traceback);
}

void ProtectedCall(lua_State* L, int nargs, int nresults, int handler, int base) {
    if (lua_pcall(L, nargs, nresults, handler) == 0) return;
    ProtectedCallFailed(L, base);
}

void ProtectedCallFailed(lua_State* L, int base) {
    std::size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    std::string message = s ? std::string(s, n) : std::string("(error without message)");
    lua_getfield(L, LUA_REGISTRYINDEX, kTracebackField);
    std::string traceback = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pushnil(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kTracebackField);
    lua_settop(L, base);
    throw LuaError(std::move(message), std::move(traceback));
}

namespace {

// Pushes value[key] for the value on top (key at `slot` of the call cache at
// `cache`) and returns true, or returns false when the lookup gives nil or is
// impossible. Tables are read raw; metamethods run protected, and only on a miss.
bool Index(lua_State* L, int cache, int slot) {
    lua_rawgeti(L, cache, slot);
    const int type = lua_type(L, -2);
    if (type == LUA_TTABLE) {
        lua_rawget(L, -2);
        if (lua_type(L, -1) != LUA_TNIL) return true;
        if (!lua_getmetatable(L, -2)) return false;
        lua_pop(L, 2);
        lua_rawgeti(L, cache, slot);
    } else if (type != LUA_TUSERDATA) {
        return false;
    }
    lua_pushcfunction(L, GetFieldProtected);
    lua_insert(L, -2);
    lua_pushvalue(L, -3);
    lua_insert(L, -2);
    return lua_pcall(L, 2, 1, 0) == 0 && lua_type(L, -1) != LUA_TNIL;
}

constexpr int kCacheTraceback = 1;  // the call cache's slot of the error handler

// Pushes the call cache: one table whose array part holds the error handler
// and the Lua string of every part of every dotted name seen, so a call by
// name reads the registry once and then only array slots.
void PushCallCache(lua_State* L, Core& core) {
    if (core.callCache == LUA_NOREF) {
        lua_createtable(L, 32, 0);
        lua_pushcfunction(L, TracebackHandler);
        lua_rawseti(L, -2, kCacheTraceback);
        core.callCacheSize = kCacheTraceback;
        lua_pushvalue(L, -1);
        core.callCache = luaL_ref(L, LUA_REGISTRYINDEX);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.callCache);
}

// True when `a` and `b` hold the same bytes; names of calls by name are
// short, so most compare in two overlapping 8-byte reads without a call.
[[gnu::always_inline]] inline bool SameText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n < 8 || n > 16) return std::memcmp(a.data(), b.data(), n) == 0;
    std::uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, a.data(), 8);
    std::memcpy(&b0, b.data(), 8);
    std::memcpy(&a1, a.data() + n - 8, 8);
    std::memcpy(&b1, b.data() + n - 8, 8);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// The cache slots of the parts of `name`, adding them on first use; the
// cache is at `cache` (an absolute index).
const std::vector<int>& FindKeys(lua_State* L, Core& core, int cache, std::string_view name) {
    if (core.lastKeys && SameText(core.lastName, name)) return *core.lastKeys;
    auto it = core.names.find(name);
    if (it == core.names.end()) {
        std::vector<int> keys;
        std::size_t start = 0;
        while (true) {
            std::size_t dot = name.find('.', start);
            std::string_view part = name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
            lua_pushlstring(L, part.data(), part.size());
            lua_rawseti(L, cache, ++core.callCacheSize);
            keys.push_back(core.callCacheSize);
            if (dot == std::string_view::npos) break;
            start = dot + 1;
        }
        it = core.names.emplace(std::string(name), std::move(keys)).first;
    }
    core.lastName = it->first;
    core.lastKeys = &it->second;
    return *core.lastKeys;
}

bool ResolveWithCache(lua_State* L, Core& core, int cache, std::string_view name) {
    const std::vector<int>& keys = FindKeys(L, core, cache, name);
    // The tables passed on the way stay on the stack below the function;
    // callers drop everything down to their base afterwards.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    for (int slot : keys)
        if (!Index(L, cache, slot)) return false;
    return lua_type(L, -1) == LUA_TFUNCTION;
}

}  // namespace

bool ResolveName(lua_State* L, Core& core, std::string_view name) {
    PushCallCache(L, core);
    return ResolveWithCache(L, core, lua_gettop(L), name);
}

namespace {

// The most upvalues a C closure holds.
constexpr int kMaxHandlerParts = 255;

// Makes the error handler of calls by name anew, carrying every name part
// of the call cache as an upvalue (the handler itself ignores them), so that
// a call reads the handler once and each part from it: no cache table on
// the stack. Beyond the upvalue limit the parts stay in the table only.
void RebuildHandler(lua_State* L, Core& core) {
    const int parts = core.callCacheSize - kCacheTraceback;
    if (parts > kMaxHandlerParts) return;
    PushCallCache(L, core);
    const int cache = lua_gettop(L);
    for (int slot = kCacheTraceback + 1; slot <= core.callCacheSize; ++slot) lua_rawgeti(L, cache, slot);
    lua_pushcclosure(L, TracebackHandler, parts);
    if (core.callHandler == LUA_NOREF)
        core.callHandler = luaL_ref(L, LUA_REGISTRYINDEX);
    else
        lua_rawseti(L, LUA_REGISTRYINDEX, core.callHandler);
    lua_pop(L, 1);
    core.handlerParts = parts;
}

// The keys of `name` (see FindKeys), with the handler brought up to date.
[[gnu::noinline]] const std::vector<int>& PrepareKeys(lua_State* L, Core& core, std::string_view name) {
    PushCallCache(L, core);
    const std::vector<int>& keys = FindKeys(L, core, lua_gettop(L), name);
    lua_pop(L, 1);
    if (keys.back() - kCacheTraceback > core.handlerParts) RebuildHandler(L, core);
    return keys;
}

// The general way: the plain handler and the cache table pushed, then the
// name resolved by the general rules.
int ResolveSlowly(lua_State* L, Core& core, std::string_view name) {
    PushCallCache(L, core);
    lua_rawgeti(L, -1, kCacheTraceback);
    lua_insert(L, -2);
    const int cache = lua_gettop(L);
    const int base = cache - 2;
    const bool found = ResolveWithCache(L, core, cache, name);
    const int pushed = lua_gettop(L) - base;
    return found ? pushed : -pushed;
}

}  // namespace

int PushHandlerAndResolve(lua_State* L, Core& core, std::string_view name) {
    const std::vector<int>* keys = core.lastKeys;
    if (!keys || !SameText(core.lastName, name) || keys->back() - kCacheTraceback > core.handlerParts) [[unlikely]]
        keys = &PrepareKeys(L, core, name);
    if (keys->back() - kCacheTraceback > core.handlerParts) [[unlikely]]
        return ResolveSlowly(L, core, name);
    // Stack indices are relative to the top here: the hot path never asks
    // for the stack's size. The handler holds name part k (cache slot k) as
    // its upvalue k - 1.
    const int* key = keys->data();
    const int parts = static_cast<int>(keys->size());
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.callHandler);
    // The common case first, in few steps: every part is found by a raw read
    // of a plain table and the last one is a function. Anything else (a miss,
    // a userdata on the way) is resolved again by the general rules, which
    // alone may run metamethods.
    lua_getupvalue(L, -1, key[0] - kCacheTraceback);
    lua_rawget(L, LUA_GLOBALSINDEX);
    int i = 1;
    for (; i < parts; ++i) {
        if (lua_type(L, -1) != LUA_TTABLE) break;
        lua_getupvalue(L, -(i + 1), key[i] - kCacheTraceback);  // the handler, below i values
        lua_rawget(L, -2);
    }
    if (i == parts && lua_type(L, -1) == LUA_TFUNCTION) [[likely]]
        return 1 + parts;
    lua_pop(L, i + 1);
    return ResolveSlowly(L, core, name);
}

int FailedCall(lua_State* L, const Method& method, int base) noexcept {
    try {
        throw;
    } catch (const ArgError& e) {
        lua_pushfstring(L, "bad argument #%d to '%s' (%s expected, got %s)", e.index - base + 1, method.name.c_str(),
                        e.expected.c_str(), luaL_typename(L, e.index));
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
    } catch (...) {
        lua_pushfstring(L, "unknown native exception in '%s'", method.name.c_str());
    }
    return -1;
}

int Method::Invoke(lua_State* L) noexcept {
    return Guarded(L, *this, base, [&]() -> int {
        if (overloads.size() == 1) return overloads.front()->Call(L, base);
        const int count = lua_gettop(L) - base + 1;
        for (auto& o : overloads)
            if ((o->arity == count || o->arity < 0) && o->Matches(L, base)) return o->Call(L, base);
        std::string got;
        for (int i = base; i <= lua_gettop(L); ++i) {
            if (!got.empty()) got += ", ";
            got += luaL_typename(L, i);
        }
        throw Error("no overload of '" + name + "' takes (" + got + ")");
    });
}

// Adds the caller's position to the message and raises; no C++ object with
// a destructor is alive in this frame.
int RaiseWithPosition(lua_State* L) {
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
    return lua_error(L);
}

int Dispatch(lua_State* L) {
    auto* method = static_cast<Method*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int results = method->Invoke(L);
    if (results >= 0) return results;
    return RaiseWithPosition(L);
}

void Method::Add(lua_State* L, std::unique_ptr<Overload> overload) {
    overload->owner = this;
    overloads.push_back(std::move(overload));
    if (table == LUA_NOREF) return;
    // One overload runs straight; a second one brings in the dispatcher.
    lua_rawgeti(L, LUA_REGISTRYINDEX, table);
    lua_pushlstring(L, key.data(), key.size());
    PushMethod(L, this);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void PushMethod(lua_State* L, Method* m) {
    if (m->overloads.size() == 1 && m->base == 1) {
        lua_pushlightuserdata(L, m->overloads.front().get());
        lua_pushcclosure(L, m->overloads.front()->Direct(), 1);
        return;
    }
    lua_pushlightuserdata(L, m);
    lua_pushcclosure(L, Dispatch, 1);
}

namespace {
int OwnedMethodGc(lua_State* L) {
    static_cast<Method*>(lua_touserdata(L, 1))->~Method();
    return 0;
}
}  // namespace

void PushOwnedOverload(lua_State* L, Overload* overload) {
    std::unique_ptr<Overload> owned(overload);
    void* block = lua_newuserdata(L, sizeof(Method));
    auto* method = new (block) Method();
    method->name = "native callback";
    method->Add(L, std::move(owned));
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, OwnedMethodGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, Dispatch, 1);
}

}  // namespace luabind::detail
