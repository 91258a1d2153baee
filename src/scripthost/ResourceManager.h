// The framework's asset-bundle manager ("ResourceManager"; bound for
// scripts, not made by the start-up). Bundles are files below a base folder
// (the persistent data folder unless set); a manifest, when one is given,
// names the bundles and their direct dependencies.
//
// Reference counts: a loaded bundle counts one reference per answered load
// request and one per loaded bundle that depends on it. UnloadAssetBundle
// drops one reference; at zero, with no request pending for the bundle, it
// is unloaded and its dependencies each drop the reference it held. When a
// request is pending the unload happens once the pending requests have been
// answered (if the count is still zero then).
//
// Loads run over frames as routines of this component; requests for a
// bundle that is already being loaded join that load and are answered
// together, in the order they were made. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/bundle/AssetKind.h"
#include "framework/Base.h"

namespace engine {
class BundleAssets;
class Object;
}  // namespace engine

namespace orv {

// Bundle names (as GetRealAssetPath gives them) and each one's direct dependencies.
struct AssetBundleManifest {
    std::map<std::string, std::vector<std::string>> dependencies;
    std::vector<std::string> GetAllAssetBundles() const;
};

struct AssetBundleInfo {
    std::shared_ptr<engine::BundleAssets> m_AssetBundle;
    int m_ReferencedCount = 0;
    bool unloadWhenIdle = false;  // an unload reached zero while requests were pending
    bool unloadThorough = false;
};

class ResourceManager : public Manager {
public:
    // The assets asked for, in order; null where an asset was not found.
    using Loaded = std::function<void(const std::vector<engine::Object*>& objects)>;

    struct LoadAssetRequest {
        engine::AssetKind assetType = engine::AssetKind::Prefab;
        std::vector<std::string> assetNames;
        Loaded sharpFunc;
    };

    // Calls initOK at once; loads nothing (no manifest is read).
    void Initialize(const std::string& manifestName, const std::function<void()>& initOK);
    void LoadBinary(const std::string& /*dataName*/, const std::function<void()>& /*func*/) {}
    // Loads the bundle (dependencies first) and then its prefabs over the
    // following frames, then calls done. A name that resolves to no bundle,
    // or a bundle that cannot be loaded, answers with an empty list.
    void LoadPrefab(const std::string& bundle, const std::vector<std::string>& assets, Loaded done);
    void LoadAsset(engine::AssetKind kind, const std::string& bundle, const std::vector<std::string>& assets,
                   Loaded done);
    void UnloadAssetBundle(const std::string& bundle, bool isThorough = false);

    // Native set-up: the manifest (none by default) and the folder bundles
    // are read from (the persistent data folder when empty).
    void SetManifest(std::optional<AssetBundleManifest> manifest) { manifest_ = std::move(manifest); }
    void SetBaseFolder(std::filesystem::path folder) { baseFolder_ = std::move(folder); }
    std::filesystem::path BaseFolder() const;

    // Lower-cased name with the bundle extension; a name without "/" is
    // looked up among the manifest's bundles by its last path part (logs
    // "GetRealAssetPath Error:>>" + name and gives "" when missing). Without
    // a manifest the name is used as it is. Names that would leave the base
    // folder give "".
    std::string GetRealAssetPath(const std::string& name) const;
    // Lower-cased name with the bundle extension ("Login" -> "login.bnd3d").
    static std::string BundleName(const std::string& name);

    const AssetBundleInfo* GetLoadedAssetBundle(const std::string& realName) const;
    std::size_t LoadedCount() const { return loaded_.size(); }
    bool IsPending(const std::string& realName) const { return requests_.count(realName) != 0; }

private:
    engine::Routine OnLoadAsset(std::string abName);
    engine::Routine OnLoadAssetBundle(std::string abName, std::set<std::string> chain);
    void AnswerAll(const std::string& abName);
    void UnloadAssetBundleInternal(const std::string& abName, bool isThorough);
    void ReleaseDependencies(const std::string& abName, bool isThorough);
    bool IsLoadingBundle(const std::string& abName) const;

    std::optional<AssetBundleManifest> manifest_;
    std::filesystem::path baseFolder_;
    std::map<std::string, std::vector<std::string>> dependencies_;  // of loaded bundles, references held
    std::map<std::string, AssetBundleInfo> loaded_;
    std::map<std::string, std::vector<LoadAssetRequest>> requests_;
    std::set<std::string> loadingFiles_;
};

}  // namespace orv
