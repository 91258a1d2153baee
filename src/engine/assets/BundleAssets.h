// Engine objects out of one loaded asset bundle.
//
//     std::string error;
//     auto assets = engine::BundleAssets::LoadFromFile(path, error);
//     auto* clip = assets->Load<engine::AudioClip>("sfx/click", engine::AssetKind::AudioClip);
//
// Each asset is made once and handed out again while it lives; a sprite's
// texture and the assets a prefab names come from the same bundle. Loads
// over frames (LoadAssetAsync, LoadAllAssetsAsync) read the bytes through
// AssetBundleLoads, polled once per frame in the engine's Update phase, and
// make the objects in the frame the read completes. Unload closes the
// bundle; objects already taken stay usable (with unloadAllLoadedObjects
// they are destroyed instead). Main thread only; needs a running engine.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleLoads.h"

namespace engine {

class BundleAssets;

// A load over frames; done when every asset asked for has been made (or failed).
class AssetLoadRequest : public AsyncOperation {
public:
    bool IsDone() const override;
    float Progress() const override;
    // The asset (single loads) or null when it is missing or failed.
    Object* asset() const;
    std::vector<Object*> allAssets() const;

private:
    friend class BundleAssets;
    void Finish() const;
    std::weak_ptr<BundleAssets> owner_;
    std::shared_ptr<AssetBundleRequest> read_;
    mutable bool finished_ = false;
    mutable std::vector<Ref<Object>> assets_;
};

class BundleAssets : public std::enable_shared_from_this<BundleAssets> {
public:
    static std::shared_ptr<BundleAssets> LoadFromFile(const std::filesystem::path& path, std::string& error);
    static std::shared_ptr<BundleAssets> LoadFromMemory(std::vector<std::uint8_t> bytes, std::string& error);
    static std::shared_ptr<BundleAssets> Wrap(std::shared_ptr<AssetBundle> bundle);
    ~BundleAssets();
    BundleAssets(const BundleAssets&) = delete;
    BundleAssets& operator=(const BundleAssets&) = delete;

    const std::shared_ptr<AssetBundle>& bundle() const { return bundle_; }

    // The asset of that name and kind, or null (a missing asset is not an
    // error; a damaged one logs "Load \"<name>\" Fail !! <reason>").
    Object* LoadAsset(const std::string& name, AssetKind kind);
    template <typename T>
    T* Load(const std::string& name, AssetKind kind) {
        return dynamic_cast<T*>(LoadAsset(name, kind));
    }
    // Every asset (of one kind when given), in index order; failed ones are left out.
    std::vector<Object*> LoadAllAssets(std::optional<AssetKind> kind = std::nullopt);

    std::shared_ptr<AssetLoadRequest> LoadAssetAsync(const std::string& name, AssetKind kind);
    std::shared_ptr<AssetLoadRequest> LoadAllAssetsAsync(std::optional<AssetKind> kind = std::nullopt);

    void Unload(bool unloadAllLoadedObjects = false);
    bool IsLoaded() const { return bundle_->IsLoaded(); }

private:
    explicit BundleAssets(std::shared_ptr<AssetBundle> bundle);
    friend class AssetLoadRequest;
    Object* Make(const AssetEntry& entry, std::span<const std::uint8_t> bytes);
    Object* Cached(const std::string& name, AssetKind kind) const;

    std::shared_ptr<AssetBundle> bundle_;
    AssetBundleLoads loads_;
    Engine* engine_;
    Engine::HookId hook_ = 0;
    std::map<std::pair<std::string, AssetKind>, Ref<Object>> made_;
};

}  // namespace engine
