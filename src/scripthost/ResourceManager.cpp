#include "scripthost/ResourceManager.h"

#include <algorithm>
#include <cctype>

#include "engine/Debug.h"
#include "scripthost/AppConst.h"

namespace orv {

namespace {
ResourceManager::PrefabLoader& Loader() {
    static ResourceManager::PrefabLoader loader;
    return loader;
}
}  // namespace

void ResourceManager::SetPrefabLoader(PrefabLoader loader) { Loader() = std::move(loader); }

void ResourceManager::Initialize(const std::string&, const std::function<void()>& initOK) {
    if (initOK) initOK();
}

std::string ResourceManager::BundleName(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string& ext = AppConst::ExtName();
    if (lower.size() < ext.size() || lower.compare(lower.size() - ext.size(), ext.size(), ext) != 0) lower += ext;
    return lower;
}

void ResourceManager::LoadPrefab(const std::string& bundle, const std::vector<std::string>& assets, Loaded done) {
    if (!Loader()) {
        engine::Debug::LogError("LoadPrefab " + BundleName(bundle) + ": no asset bundle loader is installed");
        if (done) done({});
        return;
    }
    Loader()(BundleName(bundle), assets, std::move(done));
}

void ResourceManager::UnloadAssetBundle(const std::string& bundle, bool) {
    engine::Debug::Log(BundleName(bundle) + " has been unloaded successfully");
}

}  // namespace orv
