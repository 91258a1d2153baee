/*
 * Loads assets from bundle files and unloads the bundles by reference count. LoadAsset queues each
 * request under the resolved bundle name, and one OnLoadAsset routine per name loads the bundle
 * through OnLoadAssetBundle, which calls itself for dependencies, then answers the queue. A name
 * stays in requests_ until its queue is done, and this holds back unloading in the meantime.
 * Unloading goes through UnloadAssetBundleInternal, which passes the release on to the
 * dependencies recorded in dependencies_.
 */
#include "scripthost/ResourceManager.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <system_error>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/assets/BundleAssets.h"
#include "scripthost/AppConst.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string LastPart(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A relative name of plain parts, so the file stays below the base folder.
bool StaysInFolder(const std::string& name) {
    // Backslashes are refused by hand because std::filesystem treats them as separators on Windows
    // only.
    if (name.empty() || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    fs::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // For example, "ui/../login" is refused at "..", and "ui/" at the empty part after its final
    // slash.
    for (const auto& part : p)
        if (part == ".." || part == "." || part.empty()) return false;
    return true;
}

// The asset's name in the bundle: the name itself, else the asset of that
// kind whose last path part matches without regard to case ("LoginPanel"
// finds "panels/LoginPanel").
std::string FindAssetName(const engine::AssetBundle& bundle, const std::string& name, engine::AssetKind kind) {
    // An exact name wins over the loose search. In that search the first match in the order of
    // Entries() is taken, and a name containing "/" cannot match, since it is compared with last
    // parts only.
    if (bundle.Find(name, kind)) return name;
    const std::string wanted = Lower(name);
    for (const auto& entry : bundle.Entries())
        if (entry.kind == kind && Lower(LastPart(entry.name)) == wanted) return entry.name;
    return {};
}

void Answer(const ResourceManager::Loaded& callback, const std::vector<engine::Object*>& objects,
            const std::string& abName) {
    if (!callback) return;
    // A handler's exception stops here, so the OnLoadAsset routine can go on to the remaining
    // requests and its clean-up.
    try {
        callback(objects);
    } catch (const std::exception& e) {
        engine::Debug::LogError("LoadAsset " + abName + " handler failed: " + e.what());
    }
}

}  // namespace

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const auto& [name, deps] : dependencies) names.push_back(name);
    return names;
}

void ResourceManager::Initialize(const std::string&, const std::function<void()>& initOK) {
    if (initOK) initOK();
}

fs::path ResourceManager::BaseFolder() const {
    if (!baseFolder_.empty()) return baseFolder_;
    engine::Engine* engine = engine::Engine::Current();
    return engine ? fs::path(engine->application().persistentDataFolder()) : fs::path();
}

std::string ResourceManager::BundleName(const std::string& name) {
    std::string lower = Lower(name);
    const std::string& ext = AppConst::ExtName();
    // "Login" gains the extension and "Login.bnd3d" only changes case. The size test comes first
    // because the subtraction would wrap around for a name shorter than the extension.
    if (lower.size() < ext.size() || lower.compare(lower.size() - ext.size(), ext.size(), ext) != 0) lower += ext;
    return lower;
}

std::string ResourceManager::GetRealAssetPath(const std::string& name) const {
    std::string abName = BundleName(name);
    // With a manifest entry "ui/login.bnd3d", "Login" becomes "login.bnd3d" and then
    // "ui/login.bnd3d". The entry is compared as it stands, so it has to be lower-case to be
    // found; if several folders hold the same last part, the first in map order wins.
    if (manifest_ && abName.find('/') == std::string::npos) {
        std::string found;
        for (const auto& [bundle, deps] : manifest_->dependencies)
            if (LastPart(bundle) == abName) {
                found = bundle;
                break;
            }
        if (found.empty()) {
            engine::Debug::LogError("GetRealAssetPath Error:>>" + abName);
            return {};
        }
        abName = found;
    }
    if (!StaysInFolder(abName)) {
        engine::Debug::LogError("Asset bundle name refused: " + name);
        return {};
    }
    return abName;
}

const AssetBundleInfo* ResourceManager::GetLoadedAssetBundle(const std::string& realName) const {
    auto it = loaded_.find(realName);
    return it == loaded_.end() ? nullptr : &it->second;
}

void ResourceManager::LoadPrefab(const std::string& bundle, const std::vector<std::string>& assets, Loaded done) {
    LoadAsset(engine::AssetKind::Prefab, bundle, assets, std::move(done));
}

void ResourceManager::LoadAsset(engine::AssetKind kind, const std::string& bundle,
                                const std::vector<std::string>& assets, Loaded done) {
    const std::string abName = GetRealAssetPath(bundle);
    if (abName.empty()) {
        // This answer comes before LoadAsset returns, so callers must have their own state ready
        // before they call.
        Answer(done, {}, bundle);
        return;
    }
    // An existing entry means that a routine for this bundle is still running and will pick the
    // request up, so only a new entry starts one. The request is queued before the start, so the
    // routine finds it.
    auto [it, isNew] = requests_.try_emplace(abName);
    it->second.push_back(LoadAssetRequest{kind, assets, std::move(done)});
    if (isNew) StartRoutine(OnLoadAsset(abName));
}

bool ResourceManager::IsLoadingBundle(const std::string& abName) const {
    // loadingFiles_ covers bundles read as dependencies, which have no request of their own;
    // requests_ covers requested ones, even before their file is being read.
    return loadingFiles_.count(abName) != 0 || requests_.count(abName) != 0;
}

engine::Routine ResourceManager::OnLoadAsset(std::string abName) {
    if (!GetLoadedAssetBundle(abName)) co_yield OnLoadAssetBundle(abName, {});
    if (!GetLoadedAssetBundle(abName)) {
        engine::Debug::LogError("OnLoadAsset--->>>" + abName);
        AnswerAll(abName);
        co_return;
    }
    // Requests made while earlier ones are answered join this loop.
    for (;;) {
        auto pending = requests_.find(abName);
        if (pending == requests_.end() || pending->second.empty()) break;
        // The request is moved out before the first co_yield, because the vector may grow while
        // the routine is suspended. The entry itself stays, even when empty, so IsPending remains
        // true and the bundle is not unloaded between frames.
        LoadAssetRequest request = std::move(pending->second.front());
        pending->second.erase(pending->second.begin());

        // References rather than plain pointers, since an object may be destroyed while later
        // assets are still loading.
        std::vector<engine::Ref<engine::Object>> found;
        for (const std::string& name : request.assetNames) {
            auto loaded = loaded_.find(abName);
            std::string entry = loaded == loaded_.end()
                                    ? std::string()
                                    : FindAssetName(*loaded->second.m_AssetBundle->bundle(), name, request.assetType);
            if (entry.empty()) {
                // A null keeps the positions: asking for {"A", "B"} when only "B" exists answers
                // {null, B}.
                found.emplace_back();
                continue;
            }
            auto read = loaded->second.m_AssetBundle->LoadAssetAsync(entry, request.assetType);
            co_yield std::static_pointer_cast<engine::AsyncOperation>(read);
            found.emplace_back(read->asset());
        }
        if (auto loaded = loaded_.find(abName); loaded != loaded_.end()) {
            // The request's reference is counted before its handler runs, so the handler may
            // already unload: the count goes from 0 to 1 here, back to 0 in the handler, and the
            // pending entry turns that into unloadWhenIdle. Missing assets do not change the
            // count.
            loaded->second.m_ReferencedCount++;
            loaded->second.unloadWhenIdle = false;
        }
        std::vector<engine::Object*> objects;
        for (const auto& ref : found) objects.push_back(ref.Get());
        Answer(request.sharpFunc, objects, abName);
    }
    // This must precede the unload below, which would otherwise find the bundle pending and put
    // itself off again.
    requests_.erase(abName);
    auto loaded = loaded_.find(abName);
    if (loaded != loaded_.end() && loaded->second.unloadWhenIdle && loaded->second.m_ReferencedCount <= 0) {
        loaded->second.m_ReferencedCount = 1;  // the unload that was asked for drops it
        UnloadAssetBundleInternal(abName, loaded->second.unloadThorough);
    }
}

// chain holds the names from the requested bundle down to this one. It is passed by value, so two
// dependencies may share a third without being taken for a cycle. With A needing B and B needing
// A, B finds A in its chain, logs it and loads without it.
engine::Routine ResourceManager::OnLoadAssetBundle(std::string abName, std::set<std::string> chain) {
    chain.insert(abName);
    loadingFiles_.insert(abName);
    std::vector<std::string> held;
    std::vector<std::string> wanted;
    if (manifest_)
        if (auto it = manifest_->dependencies.find(abName); it != manifest_->dependencies.end()) wanted = it->second;
    // wanted is a copy of the manifest's list, so SetManifest can replace the manifest while this
    // routine is suspended.
    for (const std::string& dep : wanted) {
        if (chain.count(dep)) {
            engine::Debug::LogError("Asset bundle dependency cycle: " + abName + " -> " + dep);
            continue;
        }
        if (!StaysInFolder(dep)) {
            engine::Debug::LogError("Asset bundle name refused: " + dep);
            continue;
        }
        if (!GetLoadedAssetBundle(dep)) {
            if (IsLoadingBundle(dep))
                co_yield engine::WaitCondition{[this, dep] { return GetLoadedAssetBundle(dep) || !IsLoadingBundle(dep); }};
            else
                co_yield OnLoadAssetBundle(dep, chain);
        }
        // Only dependencies that loaded are counted and noted in held. One that failed is logged,
        // and this bundle is still loaded.
        if (auto it = loaded_.find(dep); it != loaded_.end()) {
            it->second.m_ReferencedCount++;
            it->second.unloadWhenIdle = false;
            held.push_back(dep);
        } else {
            engine::Debug::LogError("LoadAssetBundle " + abName + ": dependency " + dep + " did not load");
        }
    }
    // Recorded before the file is read, so that ReleaseDependencies can give the references back
    // if the read fails.
    if (!held.empty()) dependencies_[abName] = held;

    std::string error = "no such file";
    std::shared_ptr<engine::BundleAssets> assets;
    const fs::path file = BaseFolder() / abName;
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) assets = engine::BundleAssets::LoadFromFile(file, error);
    loadingFiles_.erase(abName);
    if (!assets) {
        engine::Debug::LogError("LoadAssetBundle \"" + abName + "\" Fail !! " + error);
        ReleaseDependencies(abName, false);
        co_return;
    }
    // The count starts at 0; whoever wanted the bundle adds the reference, either OnLoadAsset when
    // it answers or the dependent bundle's routine.
    loaded_[abName] = AssetBundleInfo{std::move(assets), 0};
}

void ResourceManager::AnswerAll(const std::string& abName) {
    auto it = requests_.find(abName);
    if (it == requests_.end()) return;
    // The requests are taken out and the entry erased before any handler runs, so a handler that
    // asks for the same bundle again starts a fresh load.
    std::vector<LoadAssetRequest> failed = std::move(it->second);
    requests_.erase(it);
    for (auto& request : failed) Answer(request.sharpFunc, {}, abName);
}

void ResourceManager::UnloadAssetBundle(const std::string& bundle, bool isThorough) {
    const std::string abName = GetRealAssetPath(bundle);
    if (abName.empty()) return;
    engine::Debug::Log(std::to_string(loaded_.size()) + " assetbundle(s) in memory before unloading " + abName);
    UnloadAssetBundleInternal(abName, isThorough);
    engine::Debug::Log(std::to_string(loaded_.size()) + " assetbundle(s) in memory after unloading " + abName);
}

void ResourceManager::UnloadAssetBundleInternal(const std::string& abName, bool isThorough) {
    auto it = loaded_.find(abName);
    if (it == loaded_.end()) return;
    AssetBundleInfo& info = it->second;
    // A count of 0 is not lowered further, so it cannot go negative, and a loaded bundle that
    // nobody holds can still be unloaded.
    if (info.m_ReferencedCount > 0) --info.m_ReferencedCount;
    if (info.m_ReferencedCount > 0) return;
    if (IsPending(abName)) {  // unloaded once the pending requests are answered
        info.unloadWhenIdle = true;
        info.unloadThorough = isThorough;
        return;
    }
    std::shared_ptr<engine::BundleAssets> bundle = std::move(info.m_AssetBundle);
    // The entry leaves loaded_ before Unload and before the dependencies are released, so from
    // here on GetLoadedAssetBundle no longer finds it.
    loaded_.erase(it);
    bundle->Unload(isThorough);
    engine::Debug::Log(abName + " has been unloaded successfully");
    ReleaseDependencies(abName, isThorough);
}

void ResourceManager::ReleaseDependencies(const std::string& abName, bool isThorough) {
    auto it = dependencies_.find(abName);
    if (it == dependencies_.end()) return;
    // Moved out and erased before the recursion, so each held reference is dropped once. If A
    // alone holds B, unloading A takes B from 1 to 0 and unloads it too; with another holder B
    // goes from 2 to 1 and stays.
    std::vector<std::string> deps = std::move(it->second);
    dependencies_.erase(it);
    for (const std::string& dep : deps) UnloadAssetBundleInternal(dep, isThorough);
}

}  // namespace orv
