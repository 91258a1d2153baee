// Util for the scripts: every operation under its own name.
#include <string>

#include "engine/GameObject.h"
#include "luabind/State.h"
#include "scripthost/LuaHelperHost.h"
#include "scripthost/LuaHelper_lua.h"
#include "scripthost/Util.h"

namespace orv {

namespace {

// A script value as the number conversions take it; other values raise.
convert::Value ToConvertible(const luabind::Value& v) {
    if (v.IsNumber()) return v.AsNumber();
    if (v.IsString()) return v.AsString();
    if (v.IsBool()) return v.AsBool();
    throw std::invalid_argument("a number, text or boolean expected");
}

// Util.CallMethod(module, func, ...): module.func(...) with every result,
// nothing when there is no script host or no such function. Errors raised
// by the function pass on to the caller. Raw: no C++ objects live across
// the call.
int CallMethod(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    if (!ScriptHostLink::Registered()) return 0;
    const int argc = lua_gettop(L) - 2;
    lua_getglobal(L, lua_tostring(L, 1));
    if (!lua_istable(L, -1)) return 0;
    lua_getfield(L, -1, lua_tostring(L, 2));
    if (!lua_isfunction(L, -1)) return 0;
    const int base = lua_gettop(L);  // the function
    for (int i = 0; i < argc; ++i) lua_pushvalue(L, 3 + i);
    lua_call(L, argc, LUA_MULTRET);
    return lua_gettop(L) - base + 1;
}

}  // namespace

void RegisterUtil(luabind::State& lua) {
    RegisterEngineHandles(lua);
    lua.Class<Util>("Util")
        /// @lua Util.CallMethod(module, func, ...) -> results
        /// Calls module.func(...) by name; nothing without a script host or function.
        .Static("CallMethod", &CallMethod)
        /// @lua Util.Child(go, subnode) -> GameObject | nil -- path "a/b" below go
        .Static("Child", [](engine::GameObject* go, const std::string& p) { return Util::Child(go, p); })
        /// @lua Util.Peer(go, subnode) -> GameObject | nil -- the same below go's parent
        .Static("Peer", [](engine::GameObject* go, const std::string& p) { return Util::Peer(go, p); })
        /// @lua Util.ClearChild(go) -- destroys every child, last first
        .Static("ClearChild", &Util::ClearChild)

        /// @lua Util.md5(source) -> string -- 32 lower-case hex digits
        .Static("md5", [](const std::string& s) { return Util::md5(s); })
        /// @lua Util.md5file(file) -> string -- raises "md5file() fail, error:..."
        .Static("md5file", &Util::md5file)
        /// @lua Util.Uid(uid) -> string -- the part after the last "_"
        .Static("Uid", [](const std::string& s) { return Util::Uid(s); })
        /// @lua Util.Int(o) -> number -- 32-bit integer
        .Static("Int", [](const luabind::Value& v) { return Util::Int(ToConvertible(v)); })
        /// @lua Util.Long(o) -> number -- 64-bit integer (exact up to 2^53 in Lua)
        .Static("Long", [](const luabind::Value& v) { return static_cast<double>(Util::Long(ToConvertible(v))); })
        /// @lua Util.Float(o) -> number -- rounded to 2 decimals, halves to even
        .Static("Float", [](const luabind::Value& v) { return Util::Float(ToConvertible(v)); })

        /// @lua Util.GetTime() -> number -- milliseconds since 1970-01-01 UTC
        .Static("GetTime", [] { return static_cast<double>(Util::GetTime()); })
        /// @lua Util.Random(min, max) -> number
        /// Integers: min up to but not including max; any non-integer bound
        /// gives a float from min to max inclusive.
        .Static("Random",
                +[](lua_State* L) -> int {
                    const lua_Number lo = luaL_checknumber(L, 1), hi = luaL_checknumber(L, 2);
                    const bool integers = lo == static_cast<int>(lo) && hi == static_cast<int>(hi);
                    if (integers)
                        lua_pushinteger(L, Util::Random(static_cast<int>(lo), static_cast<int>(hi)));
                    else
                        lua_pushnumber(L, Util::Random(static_cast<float>(lo), static_cast<float>(hi)));
                    return 1;
                })
        /// @lua Util.GetFileText(path) -> string -- raises when unreadable
        .Static("GetFileText", &Util::GetFileText)
        /// @lua Util.NetAvailable -- boolean: some internet connection
        .StaticReadOnly("NetAvailable", &Util::NetAvailable)
        /// @lua Util.IsWifi -- boolean: connected through a local network
        .StaticReadOnly("IsWifi", &Util::IsWifi)
        /// @lua Util.DataPath -- string, ends in "/"
        .StaticReadOnly("DataPath", &Util::DataPath)
        /// @lua Util.LuaPath -- string, ends in "/"
        .StaticReadOnly("LuaPath", &Util::LuaPath)
        /// @lua Util.GetRelativePath() -> string -- "file:///" + DataPath on the phone
        .Static("GetRelativePath", &Util::GetRelativePath)
        /// @lua Util.AppContentPath() -> string -- the packaged read-only resources
        .Static("AppContentPath", &Util::AppContentPath)
        /// @lua Util.ClearMemory() -- unloads unused assets, then a full Lua GC
        .Static("ClearMemory", &Util::ClearMemory)
        /// @lua Util.Restart() -- runs the boot sequence again
        .Static("Restart", &Util::Restart)

        /// @lua Util.Log(str), Util.LogWarning(str), Util.LogError(str)
        .Static("Log", [](const std::string& s) { Util::Log(s); })
        .Static("LogWarning", [](const std::string& s) { Util::LogWarning(s); })
        .Static("LogError", [](const std::string& s) { Util::LogError(s); })
        /// @lua Util.TLog(tag, str), Util.TLogWarning(tag, str), Util.TLogError(tag, str) -- "[tag] str"
        .Static("TLog", [](const std::string& t, const std::string& s) { Util::TLog(t, s); })
        .Static("TLogWarning", [](const std::string& t, const std::string& s) { Util::TLogWarning(t, s); })
        .Static("TLogError", [](const std::string& t, const std::string& s) { Util::TLogError(t, s); });
}

}  // namespace orv
