// Application state: the three folders, the platform, quit requests, opening
// addresses and internet reachability. Folders come from the settings
// "paths.persistentData", "paths.streamingAssets" and "paths.data".
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

class Settings;

// Numbered as the engine's runtime platforms are (the ones this game knows).
enum class RuntimePlatform { OSXEditor = 0, WindowsEditor = 7, IPhonePlayer = 8, Android = 11, LinuxPlayer = 13 };

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class Application {
public:
    explicit Application(const Settings& settings);

    // Writable folder that survives updates (downloads, prefs, log).
    const std::string& persistentDataPath() const { return persistentDataPath_; }
    // Read-only resources packaged with the application.
    const std::string& streamingAssetsPath() const { return streamingAssetsPath_; }
    // The application's own data folder.
    const std::string& dataPath() const { return dataPath_; }

    // "platform": "Android" (default), "IPhonePlayer", "LinuxPlayer", ...
    RuntimePlatform platform() const { return platform_; }
    void SetPlatform(RuntimePlatform platform) { platform_ = platform; }
    bool isMobilePlatform() const {
        return platform_ == RuntimePlatform::Android || platform_ == RuntimePlatform::IPhonePlayer;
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
    NetworkReachability internetReachability() const;
    void SetInternetReachability(std::optional<NetworkReachability> value) { reachability_ = value; }

    // Target frames per second of the real-time loop; -1 means the platform
    // default (30).
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    bool isFocused() const { return focused_; }
    bool isPaused() const { return paused_; }

private:
    friend class Engine;
    std::string persistentDataPath_, streamingAssetsPath_, dataPath_;
    RuntimePlatform platform_ = RuntimePlatform::Android;
    bool quitRequested_ = false;
    std::function<void(const std::string&)> openUrlHook_;
    std::optional<NetworkReachability> reachability_;
    int targetFrameRate_ = -1;
    bool focused_ = true, paused_ = false;
};

}  // namespace engine
