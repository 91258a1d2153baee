/*
 * Forwards lifecycle callbacks to Lua. The function name is built from the object's current name
 * at each call, so renaming the object redirects later callbacks.
 */
#include "framework/LuaBehaviour.h"

#include "engine/GameObject.h"
#include "framework/ScriptHost.h"

namespace orv {

void LuaBehaviour::Awake() { CallMethod("Awake"); }
void LuaBehaviour::Start() { CallMethod("Start"); }
void LuaBehaviour::OnDestroy() { CallMethod("OnDestroy"); }

void LuaBehaviour::CallMethod(const char* function) {
    ScriptHost* host = LuaManager();
    if (!host || !host->IsOpen()) return;
    host->CallFunction(gameObject()->name() + "." + function, {static_cast<engine::Object*>(gameObject())});
}

}  // namespace orv
