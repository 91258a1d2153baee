// Lua description of ResourceManager.
#include "engine/Object.h"
#include "engine/ComponentTypes_lua.h"
#include "luabind/State.h"
#include "scripthost/ResourceManager.h"

namespace orv {

namespace {
ResourceManager::Loaded Handler(luabind::LuaFunction fn) {
    return [fn](const std::vector<engine::Object*>& objects) {
        if (!fn.Empty()) fn.Call(objects);
    };
}
}  // namespace

void RegisterResourceManager(luabind::State& lua) {
    lua.Class<ResourceManager>("ResourceManager")
        .Inherits<Manager>()
        /// @lua ResourceManager:Initialize(manifestName, initOK) -- calls initOK at once
        .Method("Initialize", [](ResourceManager& m, std::string name, luabind::LuaFunction ok) {
            m.Initialize(name, [ok] {
                if (!ok.Empty()) ok.Call();
            });
        })
        /// @lua ResourceManager:LoadBinary(dataName, fn) -- does nothing
        .Method("LoadBinary", [](ResourceManager&, std::string, luabind::LuaFunction) {})
        /// @lua ResourceManager:LoadPrefab(bundle, assetName | {assetNames}, fn) -- fn(objects) with the prefabs, in order, a few frames later
        .Method("LoadPrefab", [](ResourceManager& m, std::string bundle, std::string asset, luabind::LuaFunction fn) {
            m.LoadPrefab(bundle, {asset}, Handler(std::move(fn)));
        })
        .Method("LoadPrefab",
                [](ResourceManager& m, std::string bundle, std::vector<std::string> assets, luabind::LuaFunction fn) {
                    m.LoadPrefab(bundle, assets, Handler(std::move(fn)));
                })
        /// @lua ResourceManager:UnloadAssetBundle(bundle, isThorough) -- drops one reference
        .Method("UnloadAssetBundle", [](ResourceManager& m, std::string b, bool t) { m.UnloadAssetBundle(b, t); });
    engine::luatypes::Add<ResourceManager>("ResourceManager");
}

}  // namespace orv
