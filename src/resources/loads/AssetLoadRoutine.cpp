// The asset load routine: the new requests of one bundle in one frame share
// it. The bundle's dependencies first, then the bundle (from the device when
// its file is there, else from the update server), then the assets, over
// frames. A routine that needs a bundle already being requested waits for
// that request instead of issuing its own.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "engine/Debug.h"
#include "engine/assets/BundleAssets.h"
#include "engine/web/WebRequests.h"
#include "resources/OrvResourceManager.h"
#include "resources/RMSGlobal.h"
#include "resources/loads/AssetLoads.h"

namespace orv {

namespace {

constexpr const char* kFileScheme = "file://";

std::uint64_t& BundleLoads() {
    static std::uint64_t count = 0;
    return count;
}

AssetRequestInfo* Find(AssetRequests& requests, const std::string& name) {
    auto it = requests.find(name);
    return it == requests.end() ? nullptr : &it->second;
}

const char* ResultLabel(const engine::WebRequest& request) {
    switch (request.Result()) {
        case engine::WebRequestResult::ConnectionError: return "Network Error : ";
        case engine::WebRequestResult::ProtocolError: return "HTTP Error : ";
        default: return "Data Error : ";
    }
}

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Bundle files seen on the device before. A file is there until an update
// replaces or removes it, so a known one is opened without asking first;
// only a failed open asks, and a file that is gone is forgotten (its bundle
// then comes from the server, as for one never seen). Nothing is kept for
// files that were not there: an update may install them at any time.
std::unordered_set<std::string>& KnownDeviceFiles() {
    static std::unordered_set<std::string> files;
    return files;
}

// Whether the bundle is on the device; if so, opened (or the failure).
bool OpenDeviceBundle(const std::string& path, std::shared_ptr<engine::BundleAssets>& bundle, std::string& failure) {
    auto& known = KnownDeviceFiles();
    if (known.contains(path)) {
        bundle = engine::BundleAssets::LoadFromFile(path, failure);
        if (bundle || IsRegularFile(path)) return true;
        known.erase(path);
        failure.clear();
        return false;
    }
    if (!IsRegularFile(path)) return false;
    known.insert(path);
    bundle = engine::BundleAssets::LoadFromFile(path, failure);
    return true;
}

}  // namespace

std::uint64_t AssetLoads::bundleLoadCount() { return BundleLoads(); }
void AssetLoads::ResetBundleLoadCount() { BundleLoads() = 0; }

std::optional<AssetLoads::BundleRef> AssetLoads::FindBundleRef(const std::string& assetName) {
    if (auto it = assets().find(assetName); it != assets().end())
        return BundleRef{&it->second.name, &it->second.dependencies};
    const auto& bundles = bundleContainer().bundles;
    auto it = bundles.find(assetName);
    if (it == bundles.end()) return std::nullopt;
    return BundleRef{it->second.name.empty() ? &it->first : &it->second.name, &it->second.dependencies};
}

std::optional<AssetLoads::BundleToLoad> AssetLoads::FindBundleToLoad(const std::string& assetName) {
    const std::optional<BundleRef> found = FindBundleRef(assetName);
    if (!found) return std::nullopt;
    return BundleToLoad{*found->name, *found->dependencies};
}

engine::Routine AssetLoads::LoadAssetRoutine(std::vector<std::string> assetNames, std::string lockName,
                                             bool dependency, std::vector<std::string> chain,
                                             std::optional<BundleToLoad> bundle) {
    // The first name speaks for the bundle in its log lines.
    const std::string assetName = assetNames.front();
    if (!bundle) bundle = FindBundleToLoad(assetName);
    if (!bundle) {
        for (const std::string& name : assetNames)
            if (AssetRequestInfo* request = Find(assetRequests(), name)) request->state = ELoadState::NotFound;
        co_return;
    }
    co_yield engine::NextFrame{};

    chain.push_back(bundle->name);
    for (const std::string& dependencyName : bundle->dependencies) {
        if (bundleRequests().contains(dependencyName)) continue;
        // A list naming a bundle among its own dependencies would recurse for ever.
        if (std::find(chain.begin(), chain.end(), dependencyName) != chain.end()) {
            engine::Debug::LogError("Load \"" + assetName + "\" : dependency cycle at \"" + dependencyName + "\"");
            continue;
        }
        std::vector<std::string> dependencyNames(1, dependencyName);
        co_yield LoadAssetRoutine(std::move(dependencyNames), lockName, true, chain);
    }

    auto [slot, added] = bundleRequests().try_emplace(bundle->name);
    if (added) {
        slot->second.assetName = assetName;
        slot->second.lockName = lockName;
    }
    const std::string bundleName = bundle->name;
    if (slot->second.state == ELoadState::Loading) {
        for (;;) {
            AssetRequestInfo* pending = Find(bundleRequests(), bundleName);
            if (!pending || pending->state == ELoadState::Loaded) break;
            co_yield engine::NextFrame{};
        }
    } else if (slot->second.state == ELoadState::New) {
        slot->second.state = ELoadState::Loading;
        // The device copy when there is one (as GetAssetUrl decides), else
        // the server. On the device the file is opened and its index read at
        // once; asset bytes are read when asked for, so nothing is copied.
        const std::string file = bundleName + RMSGlobal::RESOURCES_EXTENSION;
        std::string localPath = OrvResourceManager::GetResourceLocalPath(file);
        std::shared_ptr<engine::BundleAssets> loadedBundle;
        std::string failure;
        bool local = OpenDeviceBundle(localPath, loadedBundle, failure);
        std::string url;
        if (local) {
            url.reserve(localPath.size() + 7);
            url.append(kFileScheme).append(localPath);
        } else {
            url = OrvResourceManager::GetResourcePath(file);
        }
        std::string line;
        line.reserve(assetName.size() + url.size() + 13);
        line.append("Load \"").append(assetName).append("\" From ").append(url);
        engine::Debug::Log(line);
        if (local) {
            if (!loadedBundle) failure = "File Error : " + failure;
        } else {
            auto web = engine::WebRequest::GetAssetBundle(url);
            engine::WebRequests::Default().Send(web);
            co_yield std::shared_ptr<engine::AsyncOperation>(web);
            if (web->Result() == engine::WebRequestResult::Success && web->Bundle())
                loadedBundle = engine::BundleAssets::Wrap(web->Bundle());
            else
                failure = ResultLabel(*web) + web->Error();
        }

        AssetRequestInfo* loaded = Find(bundleRequests(), bundleName);
        if (!loadedBundle) {
            engine::Debug::LogError("Load \"" + assetName + "\" Fail !! " + failure);
            // Forgotten, not kept as loaded-without-a-bundle: the next load asks again.
            if (loaded) bundleRequests().erase(bundleName);
        } else if (loaded) {
            ++BundleLoads();
            loaded->state = ELoadState::Loaded;
            if (!loaded->assetBundle) {
                loaded->assetBundle = std::move(loadedBundle);
                loaded->local = local;
            }
            if (dependency) {
                auto all = loaded->assetBundle->LoadAllAssetsAsync();
                co_yield std::shared_ptr<engine::AsyncOperation>(all);
            }
        }
    }
    if (dependency) co_return;

    AssetRequestInfo* bundleRequest = Find(bundleRequests(), bundleName);
    std::shared_ptr<engine::BundleAssets> assets = bundleRequest ? bundleRequest->assetBundle : nullptr;
    if (!assets || !assets->IsLoaded()) {
        for (const std::string& name : assetNames) {
            if (AssetRequestInfo* request = Find(assetRequests(), name)) {
                request->state = ELoadState::Loaded;
                request->resource = {};
            }
        }
        co_return;
    }
    const std::size_t count = assetNames.size();
    std::vector<const engine::AssetEntry*> entries(count);
    for (std::size_t i = 0; i < count; ++i) entries[i] = FindAssetEntry(*assets->bundle(), assetNames[i]);
    std::vector<engine::Object*> found(count, nullptr);
    if (bundleRequest->local) {
        // A bundle file on the device, already open: the assets' bytes are
        // read directly in the next frame (the frame a queued read would
        // finish in), without the engine's read queue and its copies.
        co_yield engine::NextFrame{};
        if (assets->IsLoaded()) {
            // In file order: the requests come in no fixed order, and reads
            // that go forward through the file are served largely from the
            // file's read buffer instead of a seek and a read each.
            std::vector<std::size_t> order;
            order.reserve(count);
            for (std::size_t i = 0; i < count; ++i)
                if (entries[i]) order.push_back(i);
            std::sort(order.begin(), order.end(),
                      [&](std::size_t a, std::size_t b) { return entries[a]->offset < entries[b]->offset; });
            for (const std::size_t i : order) found[i] = assets->LoadAsset(entries[i]->name, entries[i]->kind);
        }
    } else {
        // All reads queued together: they finish in the same poll.
        std::vector<std::shared_ptr<engine::AssetLoadRequest>> reads(count);
        for (std::size_t i = 0; i < count; ++i)
            if (entries[i]) reads[i] = assets->LoadAssetAsync(entries[i]->name, entries[i]->kind);
        for (std::size_t i = 0; i < count; ++i) {
            if (!reads[i]) continue;
            if (!reads[i]->IsDone()) co_yield std::shared_ptr<engine::AsyncOperation>(reads[i]);
            found[i] = reads[i]->asset();
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (AssetRequestInfo* request = Find(assetRequests(), assetNames[i])) {
            request->state = found[i] ? ELoadState::Loaded : ELoadState::NotFound;
            request->resource = found[i];
        }
    }
}

}  // namespace orv
