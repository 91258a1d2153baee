// The engine's classes for the scripts, in registration order (bases first).
#include "engine/Debug.h"
#include "luabind/MathTypes.h"
#include "luabind/State.h"

namespace engine {

// These must match their definitions exactly, since no header checks them.
void RegisterObject(luabind::State& lua);
void RegisterGameObject(luabind::State& lua);
void RegisterTransform(luabind::State& lua);
void RegisterTexture2D(luabind::State& lua);
void RegisterTime(luabind::State& lua);
void RegisterScreen(luabind::State& lua);
void RegisterApplication(luabind::State& lua);
void RegisterPreferences(luabind::State& lua);

void RegisterEngineClasses(luabind::State& lua) {
    luabind::RegisterMathTypes(lua);
    RegisterObject(lua);
    RegisterGameObject(lua);
    RegisterTransform(lua);
    RegisterTexture2D(lua);
    RegisterTime(lua);
    RegisterScreen(lua);
    RegisterApplication(lua);
    RegisterPreferences(lua);
    // Only the three plain text levels are offered to scripts; the exception, listener and output
    // functions are not bound here. Each lambda owns its text as a std::string, which keeps the
    // string_view passed on to Debug valid for the whole call.
    lua.Class<Debug>("Debug")
        /// @lua Debug.Log(text), Debug.LogWarning(text), Debug.LogError(text)
        .Static("Log", [](std::string t) { Debug::Log(t); })
        .Static("LogWarning", [](std::string t) { Debug::LogWarning(t); })
        .Static("LogError", [](std::string t) { Debug::LogError(t); });
}

}  // namespace engine
