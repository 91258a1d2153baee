// OrvResourceManager for the scripts: static members on the class, the
// scene's UI members on OrvResourceManager.instance.
#include "resources/OrvResourceManager_lua.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ComponentTypes_lua.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "luabind/State.h"
#include "resources/OrvResourceManager.h"
#include "resources/RMSPackedLoad.h"
#include "resources/RMSWebLoad.h"
#include "resources/loads/AssetLoads_lua.h"
#include "ui/UIEvent.h"
#include "ui/UIInputWidgets.h"

namespace orv {

namespace {

using RM = OrvResourceManager;
using S = RM::EState;

S ToState(int value) {
    if (value < 0 || value > 255) throw std::out_of_range("state " + std::to_string(value) + " is not 0..255");
    return static_cast<S>(value);
}

// A read-write instance member held as a weak reference.
template <typename T>
auto Get(engine::Ref<T> RM::*member) {
    return [member](const RM& rm) -> T* { return (rm.*member).Get(); };
}
template <typename T>
auto Set(engine::Ref<T> RM::*member) {
    return [member](RM& rm, T* value) { rm.*member = value; };
}

}  // namespace

void RegisterOrvResourceManager(luabind::State& lua) {
    /// @lua OrvResourceManager.EState -- Normal 0, Downloading 5, Downloaded 6, LoadCheckError 7, LoadDataError 8, DepressError 9, SaveDataError 10
    lua.Enum<S>("OrvResourceManager.EState")
        .Value("Normal", S::Normal).Value("Downloading", S::Downloading).Value("Downloaded", S::Downloaded)
        .Value("LoadCheckError", S::LoadCheckError).Value("LoadDataError", S::LoadDataError)
        .Value("DepressError", S::DepressError).Value("SaveDataError", S::SaveDataError);

    lua.Class<RM>("OrvResourceManager")
        .Inherits<engine::Component>()
        /// @lua OrvResourceManager.instance -- the one component, made with a scene object "OrvResourceManager" on first use
        .StaticReadOnly("instance", [] { return RM::instance(); })
        /// @lua OrvResourceManager.state -- the resource state (EState), read and write; 7 to 10 show their message box
        .StaticProperty("state", [] { return static_cast<int>(RM::state()); },
                        [](int value) { RM::SetState(ToState(value)); })
        /// @lua OrvResourceManager.initialized, resourceVersion, resourcePath, luaInitialized -- read-only
        .StaticReadOnly("initialized", [] { return RM::initialized; })
        .StaticReadOnly("resourceVersion", [] { return RM::resourceVersion; })
        .StaticReadOnly("resourcePath", [] { return RM::resourcePath(); })
        .StaticReadOnly("luaInitialized", [] { return RM::luaInitialized; })
        /// @lua OrvResourceManager.dataPackedCount, dataPackedDownloadCount, dataDownloadDone, checkImageDone, checkPackageDone -- read-only
        .StaticReadOnly("dataPackedCount", [] { return RM::dataPackedCount; })
        .StaticReadOnly("dataPackedDownloadCount", [] { return RM::dataPackedDownloadCount; })
        .StaticReadOnly("dataDownloadDone", [] { return RM::dataDownloadDone; })
        .StaticReadOnly("checkImageDone", [] { return RM::checkImageDone; })
        .StaticReadOnly("checkPackageDone", [] { return RM::checkPackageDone; })
        /// @lua OrvResourceManager.imageDownloadSize, imageTotalDownloadSize, imageDecompressedCount, imageTotalDecompressCount, imageDownloadDone -- the packed queue's progress, read-only
        .StaticReadOnly("imageDownloadSize", [] { return RMSPackedLoad::downloadedSize; })
        .StaticReadOnly("imageTotalDownloadSize", [] { return RMSPackedLoad::totalDownloadSize; })
        .StaticReadOnly("imageDecompressedCount", [] { return RMSPackedLoad::decompressedCount; })
        .StaticReadOnly("imageTotalDecompressCount", [] { return RMSPackedLoad::totalDecompressCount; })
        .StaticReadOnly("imageDownloadDone", [] { return RMSPackedLoad::downloadDone(); })
        /// @lua OrvResourceManager.downloadedSize, totalDownloadSize, decompressedCount, totalDecompressCount, downloadDone -- the bundle queue's progress, read-only
        .StaticReadOnly("downloadedSize", [] { return RMSWebLoad::downloadedSize; })
        .StaticReadOnly("totalDownloadSize", [] { return RMSWebLoad::totalDownloadSize; })
        .StaticReadOnly("decompressedCount", [] { return RMSWebLoad::decompressedCount; })
        .StaticReadOnly("totalDecompressCount", [] { return RMSWebLoad::totalDecompressCount; })
        .StaticReadOnly("downloadDone", [] { return RMSWebLoad::downloadDone(); })
        /// @lua OrvResourceManager.UpdateLuaScripts() -- starts the script update; luaInitialized turns true at its end
        .Static("UpdateLuaScripts", &RM::UpdateLuaScripts)
        /// @lua OrvResourceManager.UpdateDataPacked(checkSize, txtName) -- starts the data pack update over the list names (an array of texts); with checkSize only the sizes are summed; dataDownloadDone turns true at its end
        .Static("UpdateDataPacked", [](bool checkSize, std::vector<std::string> names) { RM::UpdateDataPacked(checkSize, std::move(names)); })
        /// @lua OrvResourceManager.UpdateImagePack(checkSize, txtName) -- starts the image pack update over the list names (an array of texts); checkImageDone turns true once every list is walked
        .Static("UpdateImagePack", [](bool checkSize, std::vector<std::string> names) { RM::UpdateImagePack(checkSize, std::move(names)); })
        /// @lua OrvResourceManager.CheckPackageSzie(), CheckResourceSzie() -- add the download size of missing or stale packages / bundles to currentDownloadSize; checkPackageDone turns true at the end
        .Static("CheckPackageSzie", &RM::CheckPackageSzie)
        .Static("CheckResourceSzie", &RM::CheckResourceSzie)
        /// @lua OrvResourceManager.currentDownloadSize, currentDepressSize -- bytes (numbers), read and write
        .StaticVariable("currentDownloadSize", &RM::currentDownloadSize)
        .StaticVariable("currentDepressSize", &RM::currentDepressSize)
        /// @lua OrvResourceManager.loaded -- boolean, read and write
        .StaticVariable("loaded", &RM::loaded)
        /// @lua OrvResourceManager.GetErrorState(errorText) -> EState
        /// SaveDataError when the text contains "Disk full" or "Sharing violation", else LoadDataError.
        .Static("GetErrorState", [](const std::string& text) { return static_cast<int>(RM::GetErrorState(text)); })
        /// @lua OrvResourceManager.ShowMessage(text, fn)
        /// Shows the message box; its button hides the box and calls fn with no arguments.
        .Static("ShowMessage",
                [](const std::string& text, luabind::LuaFunction fn) {
                    RM::ShowMessage(text, [fn = std::move(fn)] {
                        if (!fn.Empty()) fn.Call();
                    });
                })
        /// @lua OrvResourceManager.DownloadApp() -- looks up the application download page and offers it
        .Static("DownloadApp", &RM::DownloadApp)
        /// @lua OrvResourceManager.Initialize() -- the blocking version check; sets initialized
        .Static("Initialize", &RM::Initialize)
        /// @lua OrvResourceManager.CheckVersion() -> boolean -- the version check itself (blocking)
        .Static("CheckVersion", &RM::CheckVersion)
        /// @lua OrvResourceManager.GetResourceLocalPath(name), GetResourcePackedLocalPath(name) -> text
        /// The persistent data folder joined with name.
        .Static("GetResourceLocalPath", &RM::GetResourceLocalPath)
        .Static("GetResourcePackedLocalPath", &RM::GetResourcePackedLocalPath)
        /// @lua OrvResourceManager.GetStreamingAssetsPath(name) -> text -- the packaged resources folder joined with name
        .Static("GetStreamingAssetsPath", &RM::GetStreamingAssetsPath)
        /// @lua OrvResourceManager.GetResourcePackedPath(name), GetResourcePath(name), GetPatchDataPath(name), GetBasePackagePath(name) -> text
        /// Update server addresses below the resource version's folder, each ending in "?" and a fresh time value.
        .Static("GetResourcePackedPath", &RM::GetResourcePackedPath)
        .Static("GetResourcePath", &RM::GetResourcePath)
        .Static("GetPatchDataPath", &RM::GetPatchDataPath)
        .Static("GetBasePackagePath", &RM::GetBasePackagePath)
        /// @lua OrvResourceManager.instance.uiResource, uiLoading -- GameObject; text_Content, loadingText_Loading -- Text; read and write
        .Property("uiResource", Get(&RM::uiResource), Set(&RM::uiResource))
        .Property("uiLoading", Get(&RM::uiLoading), Set(&RM::uiLoading))
        .Property("text_Content", Get(&RM::text_Content), Set(&RM::text_Content))
        .Property("loadingText_Loading", Get(&RM::loadingText_Loading), Set(&RM::loadingText_Loading))
        /// @lua OrvResourceManager.instance.event_Check -- UIEvent; logoBG -- Image; logo -- RawImage; loadingSlider -- UISlider; read and write
        .Property("event_Check", Get(&RM::event_Check), Set(&RM::event_Check))
        .Property("logoBG", Get(&RM::logoBG), Set(&RM::logoBG))
        .Property("logo", Get(&RM::logo), Set(&RM::logo))
        .Property("loadingSlider", Get(&RM::loadingSlider), Set(&RM::loadingSlider))
        /// @lua OrvResourceManager.ERRORTEXT_NETWORK, ERRORTEXT_CONTENT_FTP, ERRORTEXT_CONTENT_BINARY, ERRORTEXT_CONTENT_PACK, ERRORTEXT_CHECK_DATA, ERRORTEXT_DATA, ERRORTEXT_DEPRESS_DATA, ERRORTEXT_SAVE_DATA, ERRORTEXT_APP_URL, LUA_UPDATE -- the message texts
        .Constant("ERRORTEXT_NETWORK", std::string(RM::ERRORTEXT_NETWORK))
        .Constant("ERRORTEXT_CONTENT_FTP", std::string(RM::ERRORTEXT_CONTENT_FTP))
        .Constant("ERRORTEXT_CONTENT_BINARY", std::string(RM::ERRORTEXT_CONTENT_BINARY))
        .Constant("ERRORTEXT_CONTENT_PACK", std::string(RM::ERRORTEXT_CONTENT_PACK))
        .Constant("ERRORTEXT_CHECK_DATA", std::string(RM::ERRORTEXT_CHECK_DATA))
        .Constant("ERRORTEXT_DATA", std::string(RM::ERRORTEXT_DATA))
        .Constant("ERRORTEXT_DEPRESS_DATA", std::string(RM::ERRORTEXT_DEPRESS_DATA))
        .Constant("ERRORTEXT_SAVE_DATA", std::string(RM::ERRORTEXT_SAVE_DATA))
        .Constant("ERRORTEXT_APP_URL", std::string(RM::ERRORTEXT_APP_URL))
        .Constant("LUA_UPDATE", std::string(RM::LUA_UPDATE));
    engine::luatypes::Add<RM>("OrvResourceManager");
    RegisterAssetLoads(lua);
}

}  // namespace orv
