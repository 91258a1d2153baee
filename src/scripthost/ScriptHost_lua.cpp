// The script host's classes for the scripts: LuaManager, GameManager,
// AppConst, the sound, panel and resource managers, and DataBuffer.
#include "engine/GameObject.h"
#include "framework/Facade.h"
#include "luabind/State.h"
#include "scripthost/AppConst.h"
#include "scripthost/GameManager.h"
#include "scripthost/LuaManager.h"
#include "scripthost/PanelManager.h"
#include "scripthost/ResourceManager.h"
#include "scripthost/SoundManager.h"

namespace orv {

void RegisterDataBuffer(luabind::State& lua);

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
        .StaticVariable("initialize", &GameManager::initialize);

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

    lua.Class<AudioClip>("AudioClip")
        /// @lua AudioClip.name -- text, read-only
        .ReadOnly("name", [](const AudioClip& c) { return c.name; });
    lua.Class<SoundManager>("SoundManager")
        .Inherits<Manager>()
        /// @lua SoundManager:LoadAudioClip(path) -> AudioClip|nil -- cached by path
        .Method("LoadAudioClip", &SoundManager::LoadAudioClip)
        /// @lua SoundManager:CanPlayBackSound() -> boolean; SoundManager:CanPlaySoundEffect() -> boolean
        .Method("CanPlayBackSound", &SoundManager::CanPlayBackSound)
        .Method("CanPlaySoundEffect", &SoundManager::CanPlaySoundEffect)
        /// @lua SoundManager:PlayBacksound(name, canPlay)
        .Method("PlayBacksound", [](SoundManager& m, std::string name, bool canPlay) { m.PlayBacksound(name, canPlay); })
        /// @lua SoundManager:Play(clip, position)
        .Method("Play", &SoundManager::Play);

    lua.Class<PanelManager>("PanelManager")
        .Inherits<Manager>()
        /// @lua PanelManager:CreatePanel(name, fn) -- fn(panel) once made; nothing when it exists
        .Method("CreatePanel", [](PanelManager& m, std::string name, luabind::LuaFunction fn) {
            m.CreatePanel(name, [fn](engine::GameObject* panel) {
                if (!fn.Empty()) fn.Call(panel);
            });
        })
        /// @lua PanelManager:ClosePanel(name)
        .Method("ClosePanel", [](PanelManager& m, std::string name) { m.ClosePanel(name); });

    lua.Class<ResourceManager>("ResourceManager")
        .Inherits<Manager>()
        /// @lua ResourceManager:Initialize(manifestName, initOK) -- calls initOK at once
        .Method("Initialize", [](ResourceManager& m, std::string name, luabind::LuaFunction ok) {
            m.Initialize(name, [ok] {
                if (!ok.Empty()) ok.Call();
            });
        })
        /// @lua ResourceManager:LoadPrefab(bundle, assetName, fn) -- fn(objects) with the loaded copies
        .Method("LoadPrefab", [](ResourceManager& m, std::string bundle, std::string asset, luabind::LuaFunction fn) {
            m.LoadPrefab(bundle, {asset}, [fn](const std::vector<engine::GameObject*>& objects) {
                if (!fn.Empty()) fn.Call(objects);
            });
        })
        /// @lua ResourceManager:UnloadAssetBundle(bundle, isThorough)
        .Method("UnloadAssetBundle", [](ResourceManager& m, std::string b, bool t) { m.UnloadAssetBundle(b, t); });

    RegisterDataBuffer(lua);
}

}  // namespace orv
