/*
 * Builds the names and folder paths of the script host from the build settings and the running
 * engine's folders. Names are made once, on first use, and handed out by reference; paths are put
 * together on each call, so they follow whichever engine is current then.
 */
#include "scripthost/AppConst.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "orv/BuildSettings.h"

namespace orv {

namespace {
// Null while no engine is current; the folder helpers then give an empty text, so luaResDir()
// becomes /Android/Lua.
const engine::Application* App() {
    engine::Engine* e = engine::Engine::Current();
    return e ? &e->application() : nullptr;
}
std::string DataPath() { return App() ? App()->appDataFolder() : std::string(); }
std::string PersistentPath() { return App() ? App()->persistentDataFolder() : std::string(); }
}  // namespace

const std::string& AppConst::AppName() {
    static const std::string name = build::kAppName;
    return name;
}

const std::string& AppConst::AppPrefix() {
    static const std::string prefix = AppName() + "_";
    return prefix;
}

const std::string& AppConst::ExtName() {
    static const std::string ext = build::kExtName;
    return ext;
}

const std::string& AppConst::AssetDir() {
    static const std::string dir = "StreamingAssets";
    return dir;
}

std::string AppConst::FrameworkRoot() { return DataPath() + "/" + AppName(); }

std::string LuaConst::luaDir() { return DataPath() + "/" + AppConst::AppName() + "/Lua"; }
std::string LuaConst::devScriptDir() { return DataPath() + "/" + AppConst::AppName() + "/DevScripts"; }
std::string LuaConst::luaResDir() { return PersistentPath() + "/" + osDir + "/Lua"; }
std::string LuaConst::debuggerDir() { return luaResDir() + "/debugger"; }

}  // namespace orv
