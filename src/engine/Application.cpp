/*
 * Resolves the folders, platform and frame rate from the settings once, at construction, with
 * defaults taken from the environment. Reachability is the exception: unless a value was set, it
 * is read from the system on each call.
 */
#include "engine/Application.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/Debug.h"
#include "engine/Settings.h"

namespace engine {

namespace {

std::string DefaultDataHome() {
    // A variable that is set but empty counts as missing, which avoids paths that start at the
    // root by accident.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share";
    return std::filesystem::temp_directory_path().string();
}

Platform ParsePlatform(const std::string& name) {
    static const std::map<std::string, Platform> names{
        {"Android", Platform::Android},         {"IOS", Platform::IOS},
        {"LinuxDesktop", Platform::LinuxDesktop}, {"WindowsDesktop", Platform::WindowsDesktop},
        {"MacDesktop", Platform::MacDesktop},
    };
    // Names must match exactly, including case: "android" logs the warning and falls back to
    // Android.
    auto it = names.find(name);
    if (it != names.end()) return it->second;
    Debug::LogWarning("Unknown platform '" + name + "', using Android");
    return Platform::Android;
}

}  // namespace

Application::Application(const Settings& settings) {
    std::string base = settings.GetString("app.name", "orv");
    persistentDataFolder_ = settings.GetString("paths.persistentData", DefaultDataHome() + "/" + base);
    // Needs persistentDataFolder_ assigned first. With HOME=/home/a and nothing else set, the
    // folders become /home/a/.local/share/orv and /home/a/.local/share/orv/packaged.
    packagedResourcesFolder_ = settings.GetString("paths.packagedResources", persistentDataFolder_ + "/packaged");
    appDataFolder_ = settings.GetString("paths.appData", std::filesystem::current_path().string());
    platform_ = ParsePlatform(settings.GetString("platform", "Android"));
    targetFrameRate_ = static_cast<int>(settings.GetInt("app.targetFrameRate", -1));
    // Stored only when the key exists, since an empty optional is what makes reachability() ask
    // the system.
    if (settings.Has("network.reachability"))
        reachability_ = static_cast<Reachability>(settings.GetInt("network.reachability", 2));
}

void Application::Quit() { quitRequested_ = true; }

void Application::OpenURL(const std::string& url) {
    if (openUrlHook_) openUrlHook_(url);
    else Debug::Log("OpenURL: " + url);
}

Reachability Application::reachability() const {
    if (reachability_) return *reachability_;
    std::error_code ec;
    // With the error code overload, a folder that cannot be opened yields an empty loop and so
    // Offline, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", ec)) {
        if (entry.path().filename() == "lo") continue;
        std::ifstream state(entry.path() / "operstate");
        std::string text;
        state >> text;
        // Some virtual interfaces report "unknown" while they carry traffic, so that counts as up.
        if (text == "up" || text == "unknown") return Reachability::LocalNetwork;
    }
    return Reachability::Offline;
}

}  // namespace engine
