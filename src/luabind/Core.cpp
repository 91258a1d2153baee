// The per-state core, handles (LuaRef) and loosely typed values.
#include "luabind/Core.h"

#include <atomic>

#include "luabind/Error.h"
#include "luabind/Invoke.h"
#include "luabind/Function.h"
#include "luabind/StackSlot.h"

namespace luabind {

namespace detail {

// Anchors Lua values in the registry so that native code can hold them, and moves loosely typed
// values on and off the Lua stack. InstallCore must have stored the state's Core before GetCore
// can find it. Handles share that Core and count their holds per registry id in refCounts, and the
// last release frees the id. Calls through a handle push its value back from the registry and turn
// the results into Values, which may themselves contain new handles.
int NextTypeIndex() {
    static std::atomic<int> next{0};
    return next++;
}

Core::Core() = default;
Core::~Core() = default;

namespace {
// Only the address matters: it is a registry key that no other object in the process can share.
char coreKey;
}

Core& GetCore(lua_State* L) {
    lua_pushlightuserdata(L, &coreKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* core = static_cast<Core*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (!core) throw Error("Lua state has no binding core");
    return *core;
}

void InstallCore(lua_State* L, Core* core) {
    lua_pushlightuserdata(L, &coreKey);
    lua_pushlightuserdata(L, core);
    lua_rawset(L, LUA_REGISTRYINDEX);
    // The first registry id of the state, for the handler of calls by name
    // (read on every such call): small ids sit in the registry's array part.
    lua_pushboolean(L, 0);
    // The placeholder is false because luaL_ref answers nil with the fixed LUA_REFNIL and would
    // reserve no slot.
    core->callHandler = luaL_ref(L, LUA_REGISTRYINDEX);
    slots::CheckLayout(L);
}

namespace {
// Values that get one shared registry id, so that equal refs compare equal.
bool Deduplicated(int type) {
    return type == LUA_TTABLE || type == LUA_TFUNCTION || type == LUA_TUSERDATA || type == LUA_TTHREAD ||
           type == LUA_TSTRING;
}
}  // namespace

}  // namespace detail

LuaRef::LuaRef(lua_State* L, int index) {
    int type = lua_type(L, index);
    if (type == LUA_TNIL || type == LUA_TNONE) return;
    auto& core = detail::GetCore(L);
    // The pushes below would shift a relative index: after one push, -1 would name the refIds
    // table instead of the value.
    index = detail::Absolute(L, index);
    if (detail::Deduplicated(type)) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, core.refIds);
        lua_pushvalue(L, index);
        lua_rawget(L, -2);
        // A second handle to a table already held under id 7 takes 7 as well, and its count goes
        // from 1 to 2.
        if (lua_type(L, -1) == LUA_TNUMBER) {
            id_ = static_cast<int>(lua_tointeger(L, -1));
            lua_pop(L, 2);
            ++core.refCounts[id_];
        } else {
            lua_pop(L, 1);
            lua_pushvalue(L, index);
            id_ = luaL_ref(L, LUA_REGISTRYINDEX);
            lua_pushvalue(L, index);
            lua_pushinteger(L, id_);
            lua_rawset(L, -3);
            lua_pop(L, 1);
            core.refCounts[id_] = 1;
        }
    } else {
        // Other types, such as numbers and booleans, get a new id per handle, so two handles made
        // from the same number hold different ids.
        lua_pushvalue(L, index);
        id_ = luaL_ref(L, LUA_REGISTRYINDEX);
        core.refCounts[id_] = 1;
    }
    // The core is owned by its State through a shared_ptr; find it there.
    core_ = core.self.lock();
}

LuaRef::LuaRef(const LuaRef& other) : core_(other.core_), id_(other.id_) {
    if (!Empty() && StateOpen()) ++core_->refCounts[id_];
}

// The hold moves along with the id, so no count changes and the emptied source releases nothing.
LuaRef::LuaRef(LuaRef&& other) noexcept : core_(std::move(other.core_)), id_(other.id_) { other.id_ = LUA_NOREF; }

LuaRef& LuaRef::operator=(const LuaRef& other) {
    if (this != &other) {
        LuaRef copy(other);
        *this = std::move(copy);
    }
    return *this;
}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept {
    if (this != &other) {
        Release();
        core_ = std::move(other.core_);
        id_ = other.id_;
        other.id_ = LUA_NOREF;
    }
    return *this;
}

LuaRef::~LuaRef() { Release(); }

void LuaRef::Release() noexcept {
    if (Empty()) return;
    // Once the state is closed there is no registry to clean, so only the share of the core is
    // dropped.
    if (core_ && core_->L) {
        lua_State* L = core_->L;
        auto it = core_->refCounts.find(id_);
        if (it != core_->refCounts.end() && --it->second <= 0) {
            core_->refCounts.erase(it);
            lua_rawgeti(L, LUA_REGISTRYINDEX, id_);
            if (detail::Deduplicated(lua_type(L, -1))) {
                // The refIds entry must go before luaL_unref makes the id reusable; a stale entry
                // would lead a later handle for this value to another value's slot.
                lua_rawgeti(L, LUA_REGISTRYINDEX, core_->refIds);
                lua_pushvalue(L, -2);
                lua_pushnil(L);
                lua_rawset(L, -3);
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
            luaL_unref(L, LUA_REGISTRYINDEX, id_);
        }
    }
    core_.reset();
    id_ = LUA_NOREF;
}

bool LuaRef::StateOpen() const noexcept { return core_ && core_->L; }

lua_State* LuaRef::state() const noexcept { return Empty() || !core_ ? nullptr : core_->L; }

// An empty handle does not throw here and may yield null, so callers also test Empty() before
// using the state.
lua_State* LuaRef::CheckOpen() const {
    if (!Empty() && !StateOpen()) throw StateClosedError("Lua handle used after its Lua state was closed");
    return core_ ? core_->L : nullptr;
}

int LuaRef::Type() const {
    if (Empty()) return LUA_TNIL;
    lua_State* L = CheckOpen();
    lua_rawgeti(L, LUA_REGISTRYINDEX, id_);
    int type = lua_type(L, -1);
    lua_pop(L, 1);
    return type;
}

void LuaRef::Push(lua_State* L) const {
    if (Empty()) {
        lua_pushnil(L);
        return;
    }
    CheckOpen();
    // Coroutines of one state share the registry, so the id also works when L is a coroutine.
    lua_rawgeti(L, LUA_REGISTRYINDEX, id_);
}

LuaFunction::LuaFunction(LuaRef ref) : LuaRef(std::move(ref)) {
    if (!Empty() && Type() != LUA_TFUNCTION) {
        Release();
        throw Error("Lua value is not a function");
    }
}

std::vector<Value> LuaFunction::CallList(const std::vector<Value>& args) const {
    lua_State* L = CheckOpen();
    if (Empty()) throw Error("call of an empty Lua function handle");
    const int base = lua_gettop(L);
    detail::PushTraceback(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, id_);
    lua_checkstack(L, static_cast<int>(args.size()) + LUA_MINSTACK);
    for (const auto& a : args) Stack<Value>::Push(L, a);
    // With base 3, the handler sits at 4 and the function at 5; the results replace function and
    // arguments, so they start at 5, base + 2.
    detail::ProtectedCall(L, static_cast<int>(args.size()), LUA_MULTRET, base + 1);
    auto results = detail::CollectResults(L, base + 2);
    lua_settop(L, base);
    return results;
}

int Stack<Value>::Push(lua_State* L, const Value& v) {
    switch (v.data().index()) {
    case 0: lua_pushnil(L); break;
    case 1: lua_pushboolean(L, v.AsBool()); break;
    case 2: lua_pushnumber(L, v.AsNumber()); break;
    case 3: lua_pushlstring(L, v.AsString().data(), v.AsString().size()); break;
    default: v.AsRef().Push(L); break;
    }
    return 1;
}

Value Stack<Value>::Get(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL: return {};
    case LUA_TBOOLEAN: return Value(lua_toboolean(L, idx) != 0);
    case LUA_TNUMBER: return Value(static_cast<double>(lua_tonumber(L, idx)));
    case LUA_TSTRING: {
        std::size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        // The explicit length keeps embedded zero bytes.
        return Value(std::string(s, n));
    }
    default: return Value(LuaRef(L, idx));
    }
}

namespace detail {
std::vector<Value> CollectResults(lua_State* L, int first) {
    std::vector<Value> results;
    const int top = lua_gettop(L);
    // A call without results leaves top at first - 1, which reserves 0.
    results.reserve(top >= first ? top - first + 1 : 0);
    for (int i = first; i <= top; ++i) results.push_back(Stack<Value>::Get(L, i));
    return results;
}
}  // namespace detail

}  // namespace luabind
