/*
 * Prepares start-up by handing functions to other classes: Lua binders to LuaManager, callbacks to
 * the resource, picture and restart code, and manager factories to the Facade. The stored
 * functions do their work later, for instance when a script state is set up, a picture is set or a
 * manager is made. InstallGameManagers therefore has to run before the start-up command makes the
 * managers.
 */
#include "boot/sequence/GameSetup.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "framework/Facade.h"
#include "framework/NotiConst.h"
#include "net/NetworkManagerComponent.h"
#include "scripthost/GameManager.h"
#include "scripthost/LuaManager.h"
#include "scripthost/Util.h"
#include "boot/DeviceInfo_lua.h"
#include "boot/sequence/Main.h"
#include "scripthost/LuaHelper_lua.h"
#include "ui/ScrollWidgets_lua.h"
#include "ui/UIWidgetPrefabClasses.h"
#include "resources/OrvAtlasManager.h"
#include "resources/ResourceServices_lua.h"
#include "ui/AtlasSprites.h"
#include "ui/UIController.h"
#include "ui/UIController_lua.h"
#include "ui/UIWidgets_lua.h"
#include "ui/UIRawImageEx.h"
#include "ui/UILuaEvent_lua.h"
#include "resources/OrvResourceManager_lua.h"
#include "resources/OrvResourceManager.h"
#include "resources/loads/AssetLoads.h"
#include "rolepic/RolepicBindings.h"
#include "rolepic/RolepicPrefabClasses.h"
#include "rolepic/images/TextureManager.h"
#include "rolepic/images/TextureManager_lua.h"
#include "services/Services_lua.h"

namespace luabind {
class State;
}

// Binding entry points of each layer (their *_lua.cpp files).
namespace engine {
// Declared by hand, not through a header: name, namespace and parameter must match the
// definitions, or the program fails to link.
void RegisterEngineClasses(luabind::State& lua);
void RegisterUIClasses(luabind::State& lua);
void RegisterTweenClasses(luabind::State& lua);
void RegisterMediaClasses(luabind::State& lua);
void RegisterWebClasses(luabind::State& lua);
}
namespace orv {
void RegisterFrameworkClasses(luabind::State& lua);
void RegisterScriptHostClasses(luabind::State& lua);
void RegisterNetClasses(luabind::State& lua);

void InstallGameManagers() {
    // Passing the function binds nothing yet. A new group of Lua classes needs its own AddBinder
    // line in this function to reach the scripts.
    LuaManager::AddBinder(engine::RegisterEngineClasses);
    LuaManager::AddBinder(engine::RegisterUIClasses);
    LuaManager::AddBinder(engine::RegisterTweenClasses);
    LuaManager::AddBinder(engine::RegisterMediaClasses);
    LuaManager::AddBinder(engine::RegisterWebClasses);
    LuaManager::AddBinder(RegisterFrameworkClasses);
    LuaManager::AddBinder(RegisterScriptHostClasses);
    LuaManager::AddBinder(RegisterNetClasses);
    LuaManager::AddBinder(RegisterLuaHelper);
    LuaManager::AddBinder(RegisterUtil);
    LuaManager::AddBinder(RegisterDeviceInfo);
    LuaManager::AddBinder(RegisterUILuaEvent);
    LuaManager::AddBinder(RegisterScrollWidgets);
    LuaManager::AddBinder(RegisterOrvResourceManager);
    LuaManager::AddBinder(RegisterUIController);
    LuaManager::AddBinder(RegisterUIWidgets);
    UIController::RegisterPrefabFields();
    LuaManager::AddBinder(RegisterAtlasAndParticleManagers);
    AssetLoads::RouteQueuedLoads();
    // LoadAllAssets first brings the packages and bundles up to date.
    AssetLoads::SetFullDownloadSteps(&OrvResourceManager::DownloadAllPackage, &OrvResourceManager::DownloadAllAsset);
    SetAtlasSpriteLookup(
        [](const std::string& atlas, const std::string& sprite) { return OrvAtlasManager::Get(atlas, sprite); });
    LuaManager::AddBinder(RegisterRolepicBindings);
    LuaManager::AddBinder(RegisterTextureManagerBindings);
    GameManager::SetImageArchiveClear(&TextureManager::Clear);
    // Picture series play pictures of the image archives; a picture is
    // found when it reached the widget.
    UIRawImageEx::SetPictureSetter([](const std::string& name, engine::RawImage& image) {
        // Kept for the comparison at the end, since success is judged by what the widget shows and
        // not by a result of SetPng.
        engine::Texture2D* before = image.texture();
        try {
            TextureManager::SetPng(ETextureUseType::None, name, &image);
        } catch (const std::exception& e) {
            // A std::exception ends as a log line and false, so it does not reach the widget that
            // asked for the picture.
            engine::Debug::LogError("UIRawImageEx " + name + ": " + e.what());
            return false;
        }
        // If the widget shows A and SetPng returns without setting B, texture() still equals
        // before and the result is false. The null check covers a texture that was cleared.
        return image.texture() != nullptr && image.texture() != before;
    });
    LuaManager::AddBinder(RegisterServices);
    // RegisterDeviceInfo connects too, but only when its binder runs; this call gives C++ code the
    // engine's figures without waiting for a script state.
    ConnectDeviceInfoToEngine();
    RegisterUIWidgetPrefabClasses();
    RegisterRolepicPrefabClasses();
    Util::SetRestartHandler([] { Main::Restart(); });

    Facade& facade = Facade::Instance();
    // A factory that is already registered stays, so one set earlier wins and a second call
    // replaces nothing. Each factory adds its component to the host object it is given and returns
    // it.
    if (!facade.HasManagerFactory(ManagerName::Lua))
        facade.SetManagerFactory(ManagerName::Lua, [](engine::GameObject& host) { return host.AddComponent<LuaManager>(); });
    if (!facade.HasManagerFactory(ManagerName::Network))
        facade.SetManagerFactory(ManagerName::Network,
                                 [](engine::GameObject& host) { return host.AddComponent<NetworkManagerComponent>(); });
    if (!facade.HasManagerFactory(ManagerName::Game))
        facade.SetManagerFactory(ManagerName::Game, [](engine::GameObject& host) { return host.AddComponent<GameManager>(); });
}

}  // namespace orv
