// Server addresses and local paths. Every address ends with "?" and a fresh
// cache-busting value, so each request has an address of its own.
#include <sys/stat.h>

#include <filesystem>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "resources/OleDate.h"
#include "resources/OrvResourceManager.h"
#include "resources/RMSGlobal.h"

namespace orv {

namespace {

constexpr char kFileScheme[] = "file://";

// Has to be applied last, around the finished address, because anything appended afterwards would
// land in the query.
std::string WithTime(std::string address) { return address + "?" + CacheBusterNow(); }

// folder / name as std::filesystem joins them. A plain relative name (the
// usual case) is appended directly, without building path objects.
void AppendJoined(std::string& out, const std::string& folder, const std::string& name) {
    // These are the cases where plain appending would differ: an absolute name replaces the
    // folder, and an empty one leaves the folder with a closing slash. The result is added to
    // whatever `out` already holds, which lets callers start with the scheme.
    if (name.empty() || name.front() == '/') {
        out += (std::filesystem::path(folder) / name).string();
        return;
    }
    out.reserve(out.size() + folder.size() + 1 + name.size());
    out += folder;
    // "/data" and "/data/" both give "/data/a" for the name "a"; an empty folder gives just "a".
    if (!folder.empty() && folder.back() != '/') out += '/';
    out += name;
}

std::string Joined(const std::string& folder, const std::string& name) {
    std::string out;
    AppendJoined(out, folder, name);
    return out;
}

// False for directories and for any path stat cannot read, a missing file included.
bool IsRegularFile(const char* path) {
    struct stat status;
    return ::stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

const std::string& PersistentFolder() {
    // Static so that a reference to it can be returned when there is no engine.
    static const std::string none;
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine->application().persistentDataFolder() : none;
}

}  // namespace

std::string OrvResourceManager::GetServerUrl() {
    if (engine::Engine* engine = engine::Engine::Current()) {
        const std::string page = engine->settings().GetString(kPageAddressSetting);
        // Keeps everything up to the last slash: "host/game/index.html" gives "host/game/".
        // Without a slash, npos + 1 wraps to 0 and the result is empty. resourceVersion plays no
        // part in this case.
        if (!page.empty()) return page.substr(0, page.rfind('/') + 1);
    }
    // The version is appended directly, so HTTP_PATH has to bring its own closing slash.
    return RMSGlobal::HTTP_PATH() + resourceVersion + "/";
}

std::string OrvResourceManager::GetResourcePath(const std::string& name) {
    return WithTime(GetServerUrl() + RMSGlobal::PLATFORM_TEXT + "/Resources/" + name);
}

// Carries no platform folder, so all platforms share the scripts, as they do the packed resources
// below.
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
    // The std::string conversion is needed because two plain character pointers cannot be added.
    return WithTime(GetServerUrl() + (withPlatformText ? std::string(RMSGlobal::PLATFORM_TEXT) + "/" : "") + name);
}

// A copy in the persistent folder wins over the server. Its address carries no time value; only
// the server fallback gets one.
std::string OrvResourceManager::GetAssetUrl(const std::string& name) {
    const std::string file = name + RMSGlobal::RESOURCES_EXTENSION;
    constexpr std::size_t kScheme = sizeof(kFileScheme) - 1;
    std::string url = kFileScheme;
    AppendJoined(url, PersistentFolder(), file);
    // Skipping the seven characters of the scheme leaves the plain file path, so no second string
    // is built for the check.
    if (IsRegularFile(url.c_str() + kScheme)) return url;
    return GetResourcePath(file);
}

std::string OrvResourceManager::GetResourceLocalPath(const std::string& name) {
    return Joined(PersistentFolder(), name);
}

// The same folder as GetResourceLocalPath, so a packed file and a resource of equal name share one
// path.
std::string OrvResourceManager::GetResourcePackedLocalPath(const std::string& name) {
    return Joined(PersistentFolder(), name);
}

// Unlike GetAssetUrl, does not check that the file exists.
std::string OrvResourceManager::GetResourceLocalUrl(const std::string& name) {
    std::string url = kFileScheme;
    AppendJoined(url, PersistentFolder(), name);
    return url;
}

std::string OrvResourceManager::GetStreamingAssetsPath(const std::string& name) {
    engine::Engine* engine = engine::Engine::Current();
    // Without an engine the folder is empty and the name comes back alone, as a relative path.
    return Joined(engine ? engine->application().packagedResourcesFolder() : std::string(), name);
}

}  // namespace orv
