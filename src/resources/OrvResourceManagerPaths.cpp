// Server addresses and local paths. Every address ends with "?" and a fresh
// cache-busting value, so each request has an address of its own.
#include <filesystem>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "resources/OleDate.h"
#include "resources/OrvResourceManager.h"
#include "resources/RMSGlobal.h"

namespace orv {

namespace {

std::string WithTime(std::string address) { return address + "?" + CacheBusterNow(); }

std::string Joined(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

const std::string& PersistentFolder() {
    static const std::string none;
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine->application().persistentDataFolder() : none;
}

}  // namespace

std::string OrvResourceManager::GetServerUrl() {
    if (engine::Engine* engine = engine::Engine::Current()) {
        const std::string page = engine->settings().GetString(kPageAddressSetting);
        if (!page.empty()) return page.substr(0, page.rfind('/') + 1);
    }
    return RMSGlobal::HTTP_PATH() + resourceVersion + "/";
}

std::string OrvResourceManager::GetResourcePath(const std::string& name) {
    return WithTime(GetServerUrl() + RMSGlobal::PLATFORM_TEXT + "/Resources/" + name);
}

std::string OrvResourceManager::GetLuaPath(const std::string& name) {
    return WithTime(GetServerUrl() + "LuaScripts/" + name);
}

std::string OrvResourceManager::GetResourcePackedPath(const std::string& name) {
    return WithTime(GetServerUrl() + "ResourcesPacked/" + name);
}

std::string OrvResourceManager::GetPatchDataPath(const std::string& name) {
    return WithTime(GetServerUrl() + RMSGlobal::PLATFORM_TEXT + "/PatchData/" + name);
}

std::string OrvResourceManager::GetBasePackagePath(const std::string& name) {
    return WithTime(GetServerUrl() + RMSGlobal::PLATFORM_TEXT + "/BasePackage/" + name);
}

std::string OrvResourceManager::GetCommonPath(const std::string& name, bool withPlatformText) {
    return WithTime(GetServerUrl() + (withPlatformText ? std::string(RMSGlobal::PLATFORM_TEXT) + "/" : "") + name);
}

std::string OrvResourceManager::GetAssetUrl(const std::string& name) {
    const std::string file = name + RMSGlobal::RESOURCES_EXTENSION;
    std::error_code error;
    if (std::filesystem::is_regular_file(GetResourceLocalPath(file), error)) return GetResourceLocalUrl(file);
    return GetResourcePath(file);
}

std::string OrvResourceManager::GetResourceLocalPath(const std::string& name) {
    return Joined(PersistentFolder(), name);
}

std::string OrvResourceManager::GetResourcePackedLocalPath(const std::string& name) {
    return Joined(PersistentFolder(), name);
}

std::string OrvResourceManager::GetResourceLocalUrl(const std::string& name) {
    return "file://" + GetResourceLocalPath(name);
}

std::string OrvResourceManager::GetStreamingAssetsPath(const std::string& name) {
    engine::Engine* engine = engine::Engine::Current();
    return Joined(engine ? engine->application().packagedResourcesFolder() : std::string(), name);
}

}  // namespace orv
