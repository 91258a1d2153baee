// Application state: the three folders, the platform, quit requests, opening
// addresses and internet reachability. Folders come from the settings
// "paths.persistentData", "paths.packagedResources" and "paths.appData".
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

class Settings;

// Numbered as the engine's runtime platforms are (the ones this game knows).
enum class Platform { Android = 0, IOS = 1, LinuxDesktop = 2, WindowsDesktop = 3, MacDesktop = 4 };

enum class Reachability { Offline = 0, MobileData = 1, LocalNetwork = 2 };

class Application {
public:
    explicit Application(const Settings& settings);

    // Writable folder that survives updates (downloads, prefs, log).
    const std::string& persistentDataFolder() const { return persistentDataFolder_; }
    // Read-only resources packaged with the application.
    const std::string& packagedResourcesFolder() const { return packagedResourcesFolder_; }
    // The application's own data folder.
    const std::string& appDataFolder() const { return appDataFolder_; }

    // "platform": "Android" (default), "IOS", "LinuxDesktop", ...
    Platform platform() const { return platform_; }
    void SetPlatform(Platform platform) { platform_ = platform; }
    bool isMobilePlatform() const {
        return platform_ == Platform::Android || platform_ == Platform::IOS;
    }

    // Asks the frame loop to end after the current frame.
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // Hands the address to the system. The desktop build only logs
    // "OpenURL: <url>"; tests install a hook to observe it.
    void OpenURL(const std::string& url);
    void SetOpenURLHook(std::function<void(const std::string&)> hook) { openUrlHook_ = std::move(hook); }

    // From the system (a network interface that is up other than loopback
    // counts as local network) unless a value was set.
    Reachability reachability() const;
    void SetReachability(std::optional<Reachability> value) { reachability_ = value; }

    // Target frames per second of the real-time loop; -1 means the platform
    // default (30).
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    bool isFocused() const { return focused_; }
    bool isPaused() const { return paused_; }

private:
    friend class Engine;
    std::string persistentDataFolder_, packagedResourcesFolder_, appDataFolder_;
    Platform platform_ = Platform::Android;
    bool quitRequested_ = false;
    std::function<void(const std::string&)> openUrlHook_;
    std::optional<Reachability> reachability_;
    int targetFrameRate_ = -1;
    bool focused_ = true, paused_ = false;
};

}  // namespace engine
