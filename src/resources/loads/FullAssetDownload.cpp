// The full asset download: the update routines' package and bundle
// downloads one after the other, then the asset index built from the local
// bundle list.
#include "engine/Debug.h"
#include "resources/LocalFiles.h"
#include "resources/OrvResourceManager.h"
#include "resources/loads/AssetLoads.h"
#include "scheduler/Coroutines.h"

namespace orv {

namespace {

constexpr const char* kLocalBundleList = "ResourceList.dat";

struct Steps {
    AssetLoads::DownloadStep packages;
    AssetLoads::DownloadStep bundles;
};

// The static is built on first use, so the steps can be set at any point of startup.
Steps& DownloadSteps() {
    static Steps steps;
    return steps;
}

// On a missing or unparsable file the container keeps what it held before, because it is replaced
// only after a successful parse.
void ReadLocalBundleList() {
    BundleContainer& container = AssetLoads::bundleContainer();
    const auto bytes = ReadLocalFile(OrvResourceManager::GetResourceLocalPath(kLocalBundleList));
    if (!bytes) return;
    std::string error;
    auto list = ParseBundleContainer(std::string(bytes->begin(), bytes->end()), &error);
    if (list)
        container = std::move(*list);
    else if (!error.empty())
        engine::Debug::LogError(std::string(kLocalBundleList) + " : " + error);
}

}  // namespace

void AssetLoads::SetFullDownloadSteps(DownloadStep packages, DownloadStep bundles) {
    DownloadSteps() = Steps{std::move(packages), std::move(bundles)};
}

// Turns the bundle list around, from bundle to paths into asset key to bundle: "ui/Icon.png" in
// bundle "ui" becomes "Icon" with that bundle's info. Keys drop folder and extension, so
// "a/Icon.png" and "b/Icon.jpg" clash; the first one met stays and the other is logged.
void AssetLoads::RebuildIndex() {
    auto& index = assets();
    index.clear();
    for (const auto& [key, bundle] : bundleContainer().bundles) {
        BundleInfo named = bundle;
        // The index stores copies without the container's key, so a bundle with no name of its own
        // takes the key here.
        if (named.name.empty()) named.name = key;
        for (const std::string& path : bundle.assets) {
            std::string assetKey = AssetKey(path);
            if (index.contains(assetKey)) {
                engine::Debug::LogError("Asset Duplicate !! " + path + assetKey);
                continue;
            }
            index.emplace(std::move(assetKey), named);
        }
    }
}

void AssetLoads::LoadAllAssets() { Coroutines::Start(LoadAllAssetsRoutine()); }

engine::Routine AssetLoads::LoadAllAssetsRoutine() {
    using RM = OrvResourceManager;
    using S = RM::EState;
    if (RM::loading) {
        // Another run is under way: wait for it instead of building the index
        // from a list that is still being downloaded.
        for (;;) {
            // A successful run leaves both flags set, so a later call ends here at once while they
            // stay so.
            if (RM::loaded) co_return;
            // The awaited run has failed. Clearing loading lets a later call start a new download;
            // this call does not start one itself.
            if (RM::state() != S::Normal) {
                RM::loading = false;
                RM::loaded = false;
                co_return;
            }
            co_yield engine::NextFrame{};
        }
    }
    engine::Debug::Log("DoLoadAllAssets");
    RM::loading = true;
    // Emptied first so that an earlier run's bundles cannot reach the index if this run brings no
    // list.
    bundleContainer() = BundleContainer{};
    // The order matters: the list is read and indexed only after both steps have run. A step that
    // was not set is skipped.
    if (DownloadSteps().packages) co_yield DownloadSteps().packages();
    if (DownloadSteps().bundles) co_yield DownloadSteps().bundles();
    ReadLocalBundleList();
    RebuildIndex();
    // Examined after the index is built, so an index exists even when an error is shown. Setting
    // loaded is what releases the runs waiting above.
    switch (RM::state()) {
        case S::LoadCheckError:
            RM::loaded = false;
            RM::ShowErrorMsg(RM::ERRORTEXT_CHECK_DATA);
            break;
        case S::LoadDataError:
            RM::loaded = false;
            RM::ShowErrorMsg(RM::ERRORTEXT_DATA);
            break;
        case S::DepressError:
            RM::ShowErrorMsg(RM::ERRORTEXT_DEPRESS_DATA);
            break;
        case S::SaveDataError:
            RM::loaded = false;
            RM::ShowErrorMsg(RM::ERRORTEXT_SAVE_DATA);
            break;
        default:
            RM::loaded = true;
            break;
    }
}

}  // namespace orv
