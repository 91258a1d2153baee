// The synchronous load: the bundle file from the persistent data folder at
// once, never from the server, then the asset from it.
#include <algorithm>
#include <filesystem>

#include "engine/Debug.h"
#include "engine/assets/BundleAssets.h"
#include "resources/OrvResourceManager.h"
#include "resources/RMSGlobal.h"
#include "resources/loads/AssetLoads.h"

namespace orv {

namespace {

// Wraps the one callback in a handler list so that it is answered through Dispatch. The true is
// answerMissing: the callback hears of a null resource too.
void Answer(const OrvResourceLoadCallback& callback, const std::string& assetName, engine::Object* resource,
            const AssetArgs& args) {
    std::vector<AssetRequestHandler> handlers{AssetRequestHandler{callback, args, true}};
    AssetLoads::Dispatch(assetName, resource, handlers);
}

}  // namespace

void AssetLoads::LoadLocalResource(const std::string& assetName, const std::string& lockName,
                                   const OrvResourceLoadCallback& callback, const AssetArgs& args) {
    std::vector<std::string> chain;
    LoadLocalChain(assetName, lockName, callback, args, chain);
}

// Works depth first: the dependencies' bundles, then the asset's own bundle, then the asset.
// Nothing is deferred, so the callback is handed to Dispatch before this returns. If the bundle
// file is missing or cannot be opened, the load ends with a logged error and no call.
void AssetLoads::LoadLocalChain(const std::string& assetName, const std::string& lockName,
                                const OrvResourceLoadCallback& callback, const AssetArgs& args,
                                std::vector<std::string>& chain) {
    const std::optional<BundleInfo> bundle = FindBundle(assetName);
    if (!bundle) {
        engine::Object* builtIn = ResourcesLoad(assetName);
        if (builtIn && callback)
            Answer(callback, assetName, builtIn, args);
        else
            engine::Debug::LogError("LoadLocalResource " + assetName + " not exist !! ");
        return;
    }
    const std::string path =
        OrvResourceManager::GetResourceLocalPath(bundle->name + RMSGlobal::RESOURCES_EXTENSION);
    std::error_code error;
    // Tested before the dependencies, so a missing bundle file does not cause them to be loaded.
    if (!std::filesystem::is_regular_file(path, error)) {
        engine::Debug::LogError("StreamLoadData Data \"" + assetName + "\" Fail !! Asset Error : " + path);
        return;
    }
    engine::Debug::Log("Load \"" + path + "\" ");
    // A bundle gets its request only after its dependencies, so bundleRequests cannot reveal a
    // cycle; chain does. If A needs B and B needs A, chain holds A and B when A comes up again:
    // that step is logged and skipped, then B loads, then A.
    chain.push_back(bundle->name);
    for (const std::string& dependencyName : bundle->dependencies) {
        if (bundleRequests().contains(dependencyName)) continue;
        if (std::find(chain.begin(), chain.end(), dependencyName) != chain.end()) {
            engine::Debug::LogError("Load \"" + assetName + "\" : dependency cycle at \"" + dependencyName + "\"");
            continue;
        }
        // Loaded for its bundle alone, so no callback or args are passed on.
        LoadLocalChain(dependencyName, lockName, {}, {}, chain);
    }

    // Taken after the recursion, which adds to the same map, so that slot is not held across those
    // insertions. An existing request keeps its assetName and lockName.
    auto [slot, added] = bundleRequests().try_emplace(bundle->name);
    AssetRequestInfo& request = slot->second;
    if (added) {
        request.assetName = assetName;
        request.lockName = lockName;
    }
    // A bundle that is still loaded is reused, and the file is read only otherwise.
    if (!request.assetBundle || !request.assetBundle->IsLoaded()) {
        std::string reason;
        auto loaded = engine::BundleAssets::LoadFromFile(path, reason);
        if (!loaded) {
            // Not kept as a loaded bundle request: the next load reads the file again.
            engine::Debug::LogError("StreamLoadData Data \"" + assetName + "\" Fail !! Asset Error : " + reason);
            // Only a request added by this call is erased; an older one belongs to an earlier load
            // and stays.
            if (added) bundleRequests().erase(slot);
            return;
        }
        request.assetBundle = std::move(loaded);
        request.local = true;
    }
    // Stays null when the bundle has no such asset. The request still becomes Loaded, and the
    // callback is answered with null.
    engine::Object* resource = nullptr;
    if (const engine::AssetEntry* entry = FindAssetEntry(*request.assetBundle->bundle(), assetName))
        resource = request.assetBundle->LoadAsset(entry->name, entry->kind);
    request.resource = resource;
    request.state = ELoadState::Loaded;
    // Comes last, so a handler that starts another load finds this request finished, and request
    // is not touched after the handler may have changed the map.
    if (callback) Answer(callback, assetName, resource, args);
}

// An empty name ends here without a log entry or a callback.
void AssetLoads::LoadLocalAsset(const std::string& assetName, const std::string& lockName,
                                const OrvResourceLoadCallback& callback, const AssetArgs& args) {
    if (assetName.empty()) return;
    LoadLocalResource(assetName, lockName, callback, args);
}

}  // namespace orv
