// LuaHelper for the scripts: every operation under its own name.
#include <cstring>
#include <map>
#include <string>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/ui/widgets/InputField.h"
#include "framework/Facade.h"
#include "luabind/State.h"
#include "scripthost/LuaHelper.h"
#include "scripthost/LuaHelper_lua.h"

namespace orv {

namespace {

// LuaHelper.GetPanelManager() and its siblings: the manager registered
// under that name in the framework's registry, or nil when it was not made.
orv::Manager* RegisteredManager(const char* name) { return Facade::Instance().GetManager(name); }

// Number of UTF-8 code points (what the scripts see as characters).
std::size_t CharacterCount(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// LuaHelper.GetType(classname): the class table registered under that dotted
// name, or nil. Raw function: no C++ objects live across the Lua calls.
int GetType(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const int base = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    for (const char* p = name;;) {
        const char* dot = std::strchr(p, '.');
        const std::size_t len = dot ? static_cast<std::size_t>(dot - p) : std::strlen(p);
        if (!lua_istable(L, -1)) break;
        lua_pushlstring(L, p, len);
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (!dot) break;
        p = dot + 1;
    }
    if (lua_istable(L, -1)) return 1;
    // Unknown names give one nil, so that select('#', ...) sees a result.
    lua_settop(L, base);
    lua_pushnil(L);
    return 1;
}

// LuaHelper.defines: the build defines as a set, each define a key whose
// value is true. A fresh table per read: scripts cannot change the set.
std::map<std::string, bool> DefinesSet() {
    std::map<std::string, bool> set;
    for (const auto& d : LuaHelper::defines()) set.emplace(d, true);
    return set;
}

// LuaHelper.LogLuaCallstack(L, message): the traceback of the running
// state (the scripts pass their own state, which is this one).
int LogLuaCallstack(lua_State* L) {
    const int messageIndex = lua_gettop(L) >= 2 ? 2 : 1;
    const char* message = lua_tostring(L, messageIndex);
    luaL_traceback(L, L, message ? message : "", 1);
    std::size_t len = 0;
    const char* text = lua_tolstring(L, -1, &len);
    try {
        engine::Debug::LogError(std::string_view(text, len));
    } catch (...) {
    }
    lua_pop(L, 1);
    return 0;
}

}  // namespace

void RegisterLuaHelper(luabind::State& lua) {
    RegisterEngineHandles(lua);
    lua.Class<TextEncoding>("TextEncoding")
        /// @lua TextEncoding.codePage -- read-only
        .ReadOnly("codePage", [](const TextEncoding& e) { return e.codePage(); });

    lua.Class<LuaHelper>("LuaHelper")
        /// @lua LuaHelper.TextureFormat_RGB24 -- 3
        .Constant("TextureFormat_RGB24", LuaHelper::TextureFormat_RGB24)
        /// @lua LuaHelper.TextureFormat_RGBA4444 -- 13
        .Constant("TextureFormat_RGBA4444", LuaHelper::TextureFormat_RGBA4444)

        /// @lua LuaHelper.GetType(classname) -> class table | nil
        .Static("GetType", &GetType)
        /// @lua LuaHelper.GetPanelManager() -> manager | nil
        /// The managers registered as "PanelManager", "ResourceManager",
        /// "NetworkManager", "SoundManager", "ObjectPoolManager"; nil when not created.
        .Static("GetPanelManager", [] { return RegisteredManager("PanelManager"); })
        /// @lua LuaHelper.GetResManager() -> manager | nil
        .Static("GetResManager", [] { return RegisteredManager("ResourceManager"); })
        /// @lua LuaHelper.GetNetManager() -> manager | nil
        .Static("GetNetManager", [] { return RegisteredManager("NetworkManager"); })
        /// @lua LuaHelper.GetSoundManager() -> manager | nil
        .Static("GetSoundManager", [] { return RegisteredManager("SoundManager"); })
        /// @lua LuaHelper.GetPoolManager() -> manager | nil
        .Static("GetPoolManager", [] { return RegisteredManager("ObjectPoolManager"); })

        /// @lua LuaHelper.OnCallLuaFunc(data, func)
        /// Calls func(data) when func is given, then logs the data's length as a warning.
        .Static("OnCallLuaFunc",
                [](const std::string& data, const luabind::LuaFunction& func) {
                    if (!func.Empty()) func.Call(data);
                    engine::Debug::LogWarning("OnCallLuaFunc length:>>" + std::to_string(data.size()));
                })
        /// @lua LuaHelper.OnJsonCallFunc(data, func)
        /// Logs the text and its length as a warning, then calls func(data) when given.
        .Static("OnJsonCallFunc",
                [](const std::string& data, const luabind::LuaFunction& func) {
                    engine::Debug::LogWarning("OnJsonCallback data:>>" + data + " lenght:>>" +
                                              std::to_string(CharacterCount(data)));
                    if (!func.Empty()) func.Call(data);
                })
        /// @lua LuaHelper.AddInputFieldValueChangeEvent(inputField, luaFunction)
        /// Each change of the field's text calls luaFunction(text); listeners are never removed here.
        .Static("AddInputFieldValueChangeEvent",
                [](engine::InputField* field, luabind::LuaFunction fn) {
                    if (!field || fn.Empty()) return;
                    field->onValueChanged().AddListener([fn = std::move(fn)](const std::string& text) {
                        try {
                            fn.Call(text);
                        } catch (const std::exception& e) {
                            engine::Debug::LogError(std::string("AddInputFieldValueChangeEvent listener failed: ") +
                                                    e.what());
                        }
                    });
                })

        /// @lua LuaHelper.defines -> table -- the build defines as a set: defines["TH"] == true
        .StaticReadOnly("defines", &DefinesSet)
        /// @lua LuaHelper.CheckDefine(define) -> boolean -- case-sensitive
        /// Build defines: "TH", "Release", "ShowDebug", "FBSDK", "ASYNC_MODE".
        .Static("CheckDefine", [](const std::string& d) { return LuaHelper::CheckDefine(d); })
        /// @lua LuaHelper.IsAndroidPlatform -- true
        .Constant("IsAndroidPlatform", LuaHelper::IsAndroidPlatform)
        /// @lua LuaHelper.IsApplePlatform, LuaHelper.IsStandalone, LuaHelper.IsMacOS, LuaHelper.IsEditor -- false
        .Constant("IsApplePlatform", LuaHelper::IsApplePlatform)
        .Constant("IsStandalone", LuaHelper::IsStandalone)
        .Constant("IsMacOS", LuaHelper::IsMacOS)
        .Constant("IsEditor", LuaHelper::IsEditor)
        /// @lua LuaHelper.GetVersion() -> string -- "2.10_Release"
        .Static("GetVersion", &LuaHelper::GetVersion)
        /// @lua LuaHelper.GetiOSversion() -> string -- empty
        .Static("GetiOSversion", &LuaHelper::GetiOSversion)

        /// @lua LuaHelper.GetColor(r, g, b, a) -> Color -- bytes 0..255
        .Static("GetColor", &LuaHelper::GetColor)
        /// @lua LuaHelper.SetColor(uiComponent, color)
        /// Colour of the graphic; any other object is left alone without error.
        .Static("SetColor",
                [](const luabind::Value& target, engine::Color color) {
                    try {
                        LuaHelper::SetColor(target.As<engine::Object*>(), color);
                    } catch (...) {
                    }
                })
        /// @lua LuaHelper.GlideMove(trans, targetPos, time)
        .Static("GlideMove", &LuaHelper::GlideMove)
        /// @lua LuaHelper.GlideLocalMove(trans, targetPos, time)
        .Static("GlideLocalMove", &LuaHelper::GlideLocalMove)
        /// @lua LuaHelper.GlideAnchoredPosition(trans, targetPos, time) -- targetPos: Vector2
        .Static("GlideAnchoredPosition", &LuaHelper::GlideAnchoredPosition)
        /// @lua LuaHelper.GlideDOJumpUI(transRect, endValue, jumpPower, numJumps, duration, snapping)
        .Static("GlideDOJumpUI", &LuaHelper::GlideDOJumpUI)
        /// @lua LuaHelper.GlideDOScale(transRect, endValue, duration) -- uniform scale
        .Static("GlideDOScale", &LuaHelper::GlideDOScale)
        /// @lua LuaHelper.FindChildRecursively(transform, name, includeInactive) -> Transform | nil
        /// Depth-first pre-order over the subtree, the transform itself included.
        .Static("FindChildRecursively",
                [](engine::Transform* t, const std::string& name, bool includeInactive) {
                    return LuaHelper::FindChildRecursively(t, name, includeInactive);
                })
        /// @lua LuaHelper.FindChildsRecursively(transform, name, includeInactive) -> {Transform}
        /// Every match in the same order; an empty table when none.
        .Static("FindChildsRecursively",
                [](engine::Transform* t, const std::string& name, bool includeInactive) {
                    return LuaHelper::FindChildsRecursively(t, name, includeInactive);
                })
        /// @lua LuaHelper.GetRectTransformCenter(rt) -> Vector2 -- world centre
        .Static("GetRectTransformCenter", &LuaHelper::GetRectTransformCenter)
        /// @lua LuaHelper.GetRectTransformSize(rt) -> Vector2
        .Static("GetRectTransformSize", &LuaHelper::GetRectTransformSize)
        /// @lua LuaHelper.SetChildsActive(target, active) -- the object and every descendant
        .Static("SetChildsActive", &LuaHelper::SetChildsActive)

        /// @lua LuaHelper.GetEncoding(codepage) -> TextEncoding -- 950 Big5, 65001 UTF-8, ...
        .Static("GetEncoding", &LuaHelper::GetEncoding)
        /// @lua LuaHelper.ToUTF8Bytes(value) -> bytes
        .Static("ToUTF8Bytes", [](const std::string& v) { return LuaHelper::ToUTF8Bytes(v); })
        /// @lua LuaHelper.ToDefultBytes(value) -> bytes -- the platform's default encoding (UTF-8)
        .Static("ToDefultBytes", [](const std::string& v) { return LuaHelper::ToDefultBytes(v); })
        /// @lua LuaHelper.BytesToString(encoding, bytes) -> string -- trimmed at both ends
        .Static("BytesToString",
                [](const TextEncoding& e, const std::string& b) { return LuaHelper::BytesToString(e, b); })
        /// @lua LuaHelper.StringToBytes(encoding, s) -> bytes
        .Static("StringToBytes",
                [](const TextEncoding& e, const std::string& s) { return LuaHelper::StringToBytes(e, s); })
        /// @lua LuaHelper.StringTrim(text) -> string
        .Static("StringTrim", [](const std::string& t) { return LuaHelper::StringTrim(t); })
        /// @lua LuaHelper.Int64ToString(bytes) -> string -- signed, little-endian, first 8 bytes
        .Static("Int64ToString", [](const std::string& b) { return LuaHelper::Int64ToString(b); })
        /// @lua LuaHelper.StringToInt64(s) -> bytes -- 8 bytes little-endian; raises for a bad number
        .Static("StringToInt64", [](const std::string& s) { return LuaHelper::StringToInt64(s); })
        /// @lua LuaHelper.MD5(value) -> string -- 32 upper-case hex digits
        .Static("MD5", [](const std::string& v) { return LuaHelper::MD5(v); })

        /// @lua LuaHelper.GetDirectoryFiles(path, searchPattern) -> {string}
        /// Full paths of the files directly in path matching "*" / "?" patterns.
        .Static("GetDirectoryFiles",
                [](const std::string& p, const std::string& pattern) { return LuaHelper::GetDirectoryFiles(p, pattern); })
        /// @lua LuaHelper.SaveFilePanel(...) -> string -- empty
        .Static("SaveFilePanel", +[](lua_State* L) -> int { lua_pushliteral(L, ""); return 1; })
        /// @lua LuaHelper.OpenFolderPanel(...) -> string -- empty
        .Static("OpenFolderPanel", +[](lua_State* L) -> int { lua_pushliteral(L, ""); return 1; })
        /// @lua LuaHelper.IsDiskProbeWork() -> boolean -- false (and an error line) when the query fails
        .Static("IsDiskProbeWork", &LuaHelper::IsDiskProbeWork)
        /// @lua LuaHelper.GetAvailableSpace() -> number -- free megabytes of the storage
        .Static("GetAvailableSpace", &LuaHelper::GetAvailableSpace)
        /// @lua LuaHelper.GetTotalSeconds(timeSpan) -> number -- time spans reach Lua as seconds
        .Static("GetTotalSeconds", &LuaHelper::GetTotalSeconds)
        /// @lua LuaHelper.Quit()
        .Static("Quit", &LuaHelper::Quit)
        /// @lua LuaHelper.LogLuaCallstack(L, message) -- logs the traceback as an error
        .Static("LogLuaCallstack", &LogLuaCallstack)

        /// @lua LuaHelper.InitNotification(), LuaHelper.SaveNotifications(fileName), LuaHelper.ClearAllNotifications(fileName), LuaHelper.AddNotifications(secondsFromNow, title, subtitle, content)
        /// Local notifications: accepted and ignored.
        .Static("InitNotification", +[](lua_State*) -> int { return 0; })
        .Static("SaveNotifications", +[](lua_State*) -> int { return 0; })
        .Static("ClearAllNotifications", +[](lua_State*) -> int { return 0; })
        .Static("AddNotifications", +[](lua_State*) -> int { return 0; });

    // Account and purchase entries (login, binding, buying, FinishBuy...) are
    // registered on this same class by the account and store services with
    // lua.Class<LuaHelper>("LuaHelper").Static(...), next to their state.
}

}  // namespace orv
