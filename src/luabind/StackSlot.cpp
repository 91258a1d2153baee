// The one-time check of the stack slot layout against the C API.
#include "luabind/StackSlot.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace luabind::detail::slots {

namespace {

std::once_flag checked;
bool layoutMatches = false;

// Every argument must read through the slot exactly as through the C API.
bool SlotsAgree(lua_State* L) {
    const int count = lua_gettop(L);
    const std::uint64_t* base;
    const std::uint64_t* top;
    std::memcpy(&base, reinterpret_cast<const char*>(L) + kBaseOffset, sizeof base);
    std::memcpy(&top, reinterpret_cast<const char*>(L) + kTopOffset, sizeof top);
    // The two words must bound exactly this frame before anything is read
    // through them.
    if (!base || reinterpret_cast<std::uintptr_t>(base) % alignof(std::uint64_t) != 0 || top < base ||
        top - base != count)
        return false;
    if (At(L, count + 1) != nullptr) return false;
    for (int i = 1; i <= count; ++i) {
        const std::uint64_t* slot = At(L, i);
        if (slot != base + (i - 1)) return false;
        const int type = lua_type(L, i);
        std::size_t size = 0;
        void* payload = FullUserdata(slot, size);
        if ((payload != nullptr) != (type == LUA_TUSERDATA)) return false;
        if (payload && (payload != lua_touserdata(L, i) || size != lua_objlen(L, i))) return false;
        double number = 0;
        const bool isNumber = Number(slot, number);
        if (isNumber != (type == LUA_TNUMBER)) return false;
        if (isNumber) {
            const double expected = lua_tonumber(L, i);
            if (!(number == expected || (std::isnan(number) && std::isnan(expected)))) return false;
        }
    }
    return true;
}

int Probe(lua_State* L) {
    lua_pushboolean(L, SlotsAgree(L));
    return 1;
}

// Pushes values of every kind: full userdata of distinct sizes (empty
// too), light userdata, the other types, numbers of every sign and class.
int PushSamples(lua_State* L) {
    const std::size_t sizes[] = {0, 1, 72, 0x5a3};
    for (std::size_t size : sizes) lua_newuserdata(L, size);
    static char marker;
    lua_pushlightuserdata(L, &marker);
    lua_pushlightuserdata(L, nullptr);
    lua_pushnil(L);
    lua_pushboolean(L, 0);
    lua_pushboolean(L, 1);
    lua_newtable(L);
    lua_pushliteral(L, "12");
    lua_pushcfunction(L, Probe);
    lua_newthread(L);
    const double numbers[] = {0.0, -0.0, 1.0, -2.5, 1e300, -1e-300, std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::denorm_min(), 4294967296.5};
    for (double n : numbers) lua_pushnumber(L, n);
    return 4 + 2 + 7 + static_cast<int>(sizeof numbers / sizeof numbers[0]);
}

}  // namespace

void CheckLayout(lua_State* L) {
    std::call_once(checked, [L] {
        const int top = lua_gettop(L);
        lua_pushcfunction(L, Probe);
        const int count = PushSamples(L);
        bool agree = lua_pcall(L, count, 1, 0) == 0 && lua_toboolean(L, -1);
        lua_settop(L, top);
        lua_pushcfunction(L, Probe);  // an empty frame
        agree = agree && lua_pcall(L, 0, 1, 0) == 0 && lua_toboolean(L, -1);
        lua_settop(L, top);
        layoutMatches = agree;
        direct.store(layoutMatches, std::memory_order_relaxed);
    });
}

bool UseDirect(bool on) {
    direct.store(on && layoutMatches, std::memory_order_relaxed);
    return Direct();
}

}  // namespace luabind::detail::slots
