// The script host's classes for the scripts: LuaManager, GameManager,
// AppConst, the sound, panel and resource managers, and DataBuffer.
#include <string>
#include <vector>

#include "engine/ComponentTypes_lua.h"
#include "engine/GameObject.h"
#include "framework/Facade.h"
#include "luabind/State.h"
#include "scripthost/AppConst.h"
#include "scripthost/GameManager.h"
#include "scripthost/LuaManager.h"

namespace orv {

void RegisterDataBuffer(luabind::State& lua);
void RegisterSoundManager(luabind::State& lua);
void RegisterPanelManager(luabind::State& lua);
void RegisterResourceManager(luabind::State& lua);

void RegisterScriptHostClasses(luabind::State& lua) {
    lua.Class<LuaManager>("LuaManager")
        .Inherits<Manager>()
        /// @lua LuaManager:DoFile(name) -- runs a script file ("Logic/Game")
        .Method("DoFile", [](LuaManager& m, std::string name) { m.DoFile(name); })
        /// @lua LuaManager:LuaGC() -- full garbage collection
        .Method("LuaGC", &LuaManager::LuaGC);

    lua.Class<GameManager>("GameManager")
        .Inherits<Manager>()
        /// @lua GameManager:CheckExtractResource() -- logs "Initialize OK!!!"
        .Method("CheckExtractResource", &GameManager::CheckExtractResource)
        /// @lua GameManager.initialize -- boolean, static
        .StaticVariable("initialize", &GameManager::initialize)
        /// @lua GameManager.downloadFiles -- array of names, static; read gives a copy, assigning replaces the list
        .StaticProperty(
            "downloadFiles", [] { return GameManager::downloadFiles; },
            [](const std::vector<std::string>& names) { GameManager::downloadFiles = names; });
    engine::luatypes::Add<LuaManager>("LuaManager");
    engine::luatypes::Add<GameManager>("GameManager");

    lua.Class<AppConst>("AppConst")
        /// @lua AppConst.DebugMode, UpdateMode, LuaBundleMode, LuaByteMode, ExampleMode -- booleans
        .Constant("DebugMode", AppConst::DebugMode)
        .Constant("ExampleMode", AppConst::ExampleMode)
        .Constant("UpdateMode", AppConst::UpdateMode)
        .Constant("LuaByteMode", AppConst::LuaByteMode)
        .Constant("LuaBundleMode", AppConst::LuaBundleMode)
        /// @lua AppConst.TimerInterval, GameFrameRate -- numbers
        .Constant("TimerInterval", AppConst::TimerInterval)
        .Constant("GameFrameRate", AppConst::GameFrameRate)
        /// @lua AppConst.AppName, AppPrefix, ExtName, AssetDir, LuaTempDir, WebUrl -- texts
        .Constant("AppName", AppConst::AppName())
        .Constant("AppPrefix", AppConst::AppPrefix())
        .Constant("ExtName", AppConst::ExtName())
        .Constant("AssetDir", AppConst::AssetDir())
        .Constant("LuaTempDir", std::string(AppConst::LuaTempDir))
        .Constant("WebUrl", std::string(AppConst::WebUrl))
        /// @lua AppConst.FrameworkRoot -- text, computed on each read
        .StaticReadOnly("FrameworkRoot", [] { return AppConst::FrameworkRoot(); });

    RegisterSoundManager(lua);
    RegisterPanelManager(lua);
    RegisterResourceManager(lua);
    RegisterDataBuffer(lua);
}

}  // namespace orv
