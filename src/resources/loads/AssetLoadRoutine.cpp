// The asset load routine: the new requests of one bundle in one frame share
// it. The bundle's dependencies first, then the bundle (from the device when
// its file is there, else from the update server), then the assets, over
// frames. A routine that needs a bundle already being requested waits for
// that request instead of issuing its own.
#include <algorithm>
#include <cstring>

#include "engine/Debug.h"
#include "engine/assets/BundleAssets.h"
#include "engine/web/WebRequests.h"
#include "resources/OrvResourceManager.h"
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
        const std::string url = OrvResourceManager::GetAssetUrl(bundleName);
        std::string line;
        line.reserve(assetName.size() + url.size() + 13);
        line.append("Load \"").append(assetName).append("\" From ").append(url);
        engine::Debug::Log(line);
        std::shared_ptr<engine::BundleAssets> loadedBundle;
        std::string failure;
        bool local = false;
        if (url.rfind(kFileScheme, 0) == 0) {
            // On the device: the file is opened and its index read at once;
            // asset bytes are read when asked for, so nothing is copied here.
            loadedBundle = engine::BundleAssets::LoadFromFile(url.substr(std::strlen(kFileScheme)), failure);
            if (!loadedBundle) failure = "File Error : " + failure;
            local = true;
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
