// The package and bundle lists against the local ones: the two size checks
// the scripts start, and the two downloads of the full asset load. Only the
// CRC decides whether a bundle is stale. Each bundle is recorded in the
// local list once its unpack has succeeded, and the list is written after
// every bundle, so an interrupted run keeps what it installed.
#include <algorithm>
#include <memory>

#include "engine/Debug.h"
#include "engine/web/WebRequest.h"
#include "resources/OrvResourceManager.h"
#include "resources/RMSGlobal.h"
#include "resources/RMSWebLoad.h"
#include "resources/UpdateSupport.h"
#include "scheduler/Coroutines.h"
#include "scripthost/Util.h"

namespace orv {

namespace {

constexpr const char* kResourceList = "ResourceList.dat";
constexpr const char* kBasePackageList = "BasePackageList.dat";
constexpr const char* kPatchDataList = "PatchDataList.dat";

// The server list a package check or download compares with: the base
// packages until a local list with a version is there, the patches after.
std::string PackageListAddress(const std::optional<BundleContainer>& local) {
    if (!local || local->version.empty()) {
        engine::Debug::Log("Download Base Package");
        return OrvResourceManager::GetBasePackagePath(kBasePackageList);
    }
    engine::Debug::Log("Download Patch Package");
    return OrvResourceManager::GetPatchDataPath(kPatchDataList);
}

bool IsStale(const BundleContainer& local, const BundleInfo& server) {
    const auto found = local.bundles.find(server.name);
    return found == local.bundles.end() || found->second.crc != server.crc;
}

// The server list, or none when the request failed or the text is no list
// (both logged).
std::optional<BundleContainer> ServerList(const std::string& address, const engine::WebRequest& request) {
    if (request.Result() != engine::WebRequestResult::Success) {
        engine::Debug::LogError(RequestFailure(address, request));
        return std::nullopt;
    }
    std::string error;
    auto list = ParseBundleContainer(request.Text(), &error);
    if (!list) engine::Debug::LogError("Server list " + address + " cannot be read: " + (error.empty() ? "empty" : error));
    return list;
}

}  // namespace

void OrvResourceManager::CheckPackageSzie() {
    checkPackageDone = false;
    Coroutines::Start(SizeCheckRoutine(true));
}

void OrvResourceManager::CheckResourceSzie() {
    checkPackageDone = false;
    Coroutines::Start(SizeCheckRoutine(false));
}

engine::Routine OrvResourceManager::SizeCheckRoutine(bool packages) {
    const std::optional<BundleContainer> local = ReadLocalBundleList(packages ? kBasePackageList : kResourceList);
    const std::string address = packages ? PackageListAddress(local) : GetResourcePath(kResourceList);
    engine::Debug::Log("Load " + address);
    auto request = SendGet(address);
    co_yield std::shared_ptr<engine::AsyncOperation>(request);
    const std::optional<BundleContainer> server = ServerList(address, *request);
    if (!packages && (!local || local->bundles.empty())) {
        engine::Debug::LogError("Load Resources List Empty !!");
        SetState(EState::LoadCheckError);
        co_return;
    }
    if (!server) co_return;
    const BundleContainer none;
    for (const auto& [key, bundle] : server->bundles) {
        if (!IsStale(local ? *local : none, bundle)) continue;
        currentDownloadSize += AddAsCount32(0, bundle.size);
        co_yield engine::NextFrame{};
    }
    checkPackageDone = true;
}

engine::Routine OrvResourceManager::DownloadAllPackage() { return DownloadAllRoutine(true); }
engine::Routine OrvResourceManager::DownloadAllAsset() { return DownloadAllRoutine(false); }

engine::Routine OrvResourceManager::DownloadAllRoutine(bool packages) {
    engine::Debug::Log(packages ? "Download All Package" : "DownloadAllAsset");
    if (state() == EState::LoadDataError || state() == EState::SaveDataError) co_return;
    const char* localName = packages ? kBasePackageList : kResourceList;
    const std::optional<BundleContainer> local = ReadLocalBundleList(localName);
    instance()->bundleContainer = local.value_or(BundleContainer{});
    const std::string address = packages ? PackageListAddress(local) : GetResourcePath(kResourceList);
    engine::Debug::Log("Load " + address);
    auto request = SendGet(address);
    co_yield std::shared_ptr<engine::AsyncOperation>(request);
    const std::optional<BundleContainer> server = ServerList(address, *request);
    // A patch list without entries: no patches yet, nothing to do.
    const bool patchList = packages && local && !local->version.empty();
    if (patchList && server && server->bundles.empty()) co_return;
    if (packages ? (!server || server->bundles.empty()) : (!local || local->bundles.empty())) {
        engine::Debug::LogError(packages ? "Load Package List Fail !!" : "Load Resources List Empty !!");
        SetState(EState::LoadCheckError);
        co_return;
    }
    if (!server) co_return;

    const std::string folder = GetResourceLocalPath("");
    auto record = [localName](const BundleInfo& bundle) {
        OrvResourceManager* rm = instance();
        rm->bundleContainer.bundles[bundle.name] = bundle;
        if (const std::string failed = WriteLocalBundleList(localName, rm->bundleContainer); !failed.empty()) {
            engine::Debug::LogError(failed);
            SetState(EState::SaveDataError);
        }
    };
    for (const auto& [key, bundle] : server->bundles) {
        if (!IsStale(instance()->bundleContainer, bundle)) continue;
        if (!AcceptListName(bundle.name, packages ? "Package" : "Bundle")) continue;
        const std::string loadPath = packages ? GetBasePackagePath(bundle.name + ".zfp")
                                              : GetResourcePath(bundle.name + RMSGlobal::RESOURCES_EXTENSION);
        RMSWebLoad::Download(bundle, loadPath, folder + bundle.name + ".zfp", packages, record);
        co_yield engine::NextFrame{};
    }
    while (!RMSWebLoad::done()) co_yield engine::NextFrame{};

    OrvResourceManager* rm = instance();
    if (!packages) rm->bundleContainer.version = server->version;
    // Every base package installed: the local list takes the server list's
    // version, so that this and every later package update reads the patch
    // list (with an empty version it would read the base list for good and
    // never reach a patch).
    const bool baseDone = packages && (!local || local->version.empty()) && state() == EState::Normal &&
                          !server->version.empty() &&
                          std::none_of(server->bundles.begin(), server->bundles.end(),
                                       [rm](const auto& entry) { return IsStale(rm->bundleContainer, entry.second); });
    if (baseDone) rm->bundleContainer.version = server->version;
    if (const std::string failed = WriteLocalBundleList(localName, rm->bundleContainer); !failed.empty()) {
        engine::Debug::LogError(failed);
        SetState(EState::SaveDataError);
    }
    Util::ClearMemory();
    if (baseDone && state() == EState::Normal) {
        engine::Debug::Log("Base packages installed (version " + server->version + "); the patches next");
        co_yield DownloadAllRoutine(true);
    }
}

}  // namespace orv
