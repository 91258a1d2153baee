// Bundle loads and asset reads that complete over frames. The frame loop
// calls Poll() once per frame; each call advances every pending operation by
// one step, reading at most `bytesPerPoll` asset bytes per operation (one
// asset at least), so a large bundle never stalls a frame for long.
//
// The operations are AsyncOperations: a routine can `co_yield` them and read
// the result once IsDone() is true. Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/bundle/AssetBundle.h"

namespace engine {

// Loading a bundle (its index) from a file or bytes.
class AssetBundleCreateRequest : public AsyncOperation {
public:
    bool IsDone() const override { return done_; }
    // The bundle, or null when loading failed (then Error() says why).
    const std::shared_ptr<AssetBundle>& Bundle() const { return bundle_; }
    const std::string& Error() const { return error_; }

private:
    friend class AssetBundleLoads;
    std::optional<std::filesystem::path> path_;
    std::vector<std::uint8_t> bytes_;
    std::shared_ptr<AssetBundle> bundle_;
    std::string error_;
    bool done_ = false;
};

// Reading one asset or all assets out of a loaded bundle.
class AssetBundleRequest : public AsyncOperation {
public:
    bool IsDone() const override { return done_; }
    float Progress() const override;
    // Assets read, in index order. A single-asset request that found nothing
    // is done with no assets and an empty Error().
    const std::vector<LoadedAsset>& Assets() const { return assets_; }
    const LoadedAsset* Asset() const { return assets_.empty() ? nullptr : &assets_.front(); }
    const std::string& Error() const { return error_; }

private:
    friend class AssetBundleLoads;
    std::shared_ptr<AssetBundle> bundle_;  // kept alive while reading
    std::vector<const AssetEntry*> pending_;
    std::size_t next_ = 0;
    std::vector<LoadedAsset> assets_;
    std::string error_;
    bool done_ = false;
};

class AssetBundleLoads {
public:
    explicit AssetBundleLoads(std::uint64_t bytesPerPoll = 4u << 20) : bytesPerPoll_(bytesPerPoll) {}

    std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(std::filesystem::path path);
    std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::vector<std::uint8_t> bytes);
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::shared_ptr<AssetBundle> bundle, const std::string& name,
                                                       AssetKind kind);
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(std::shared_ptr<AssetBundle> bundle,
                                                           std::optional<AssetKind> kind = std::nullopt);

    // Advances every pending operation by one step.
    void Poll();
    std::size_t PendingCount() const { return creates_.size() + reads_.size(); }

private:
    void Step(AssetBundleCreateRequest& request);
    void Step(AssetBundleRequest& request);

    std::uint64_t bytesPerPoll_;
    std::vector<std::shared_ptr<AssetBundleCreateRequest>> creates_;
    std::vector<std::shared_ptr<AssetBundleRequest>> reads_;
};

}  // namespace engine
