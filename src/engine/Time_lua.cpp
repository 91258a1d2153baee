// Time, Screen, Application and PlayerPrefs: engine-owned state reached
// through the live engine, so they are class tables of static properties.
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "luabind/State.h"

namespace engine {

namespace {
Engine& E() {
    Engine* e = Engine::Current();
    if (!e) throw luabind::Error("the engine is not running");
    return *e;
}
}  // namespace

void RegisterTime(luabind::State& lua) {
    lua.Class<Time>("Time")
        /// @lua Time.time, Time.deltaTime, Time.unscaledTime, Time.unscaledDeltaTime -- seconds, read-only
        .StaticReadOnly("time", [] { return E().time().time(); })
        .StaticReadOnly("deltaTime", [] { return E().time().deltaTime(); })
        .StaticReadOnly("unscaledTime", [] { return E().time().unscaledTime(); })
        .StaticReadOnly("unscaledDeltaTime", [] { return E().time().unscaledDeltaTime(); })
        /// @lua Time.realtimeSinceStartup -- seconds, read-only
        .StaticReadOnly("realtimeSinceStartup", [] { return E().time().realtimeSinceStartup(); })
        /// @lua Time.frameCount -- number, read-only
        .StaticReadOnly("frameCount", [] { return static_cast<double>(E().time().frameCount()); })
        /// @lua Time.timeScale -- number, read and write
        .StaticProperty("timeScale", [] { return E().time().timeScale(); }, [](double s) { E().time().SetTimeScale(s); });
}

void RegisterScreen(luabind::State& lua) {
    lua.Enum<ScreenOrientation>("ScreenOrientation")
        .Value("Unknown", ScreenOrientation::Unknown).Value("Portrait", ScreenOrientation::Portrait)
        .Value("PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown)
        .Value("LandscapeLeft", ScreenOrientation::LandscapeLeft)
        .Value("LandscapeRight", ScreenOrientation::LandscapeRight)
        .Value("AutoRotation", ScreenOrientation::AutoRotation);
    lua.Class<Screen>("Screen")
        /// @lua Screen.width, Screen.height, Screen.dpi -- read-only
        .StaticReadOnly("width", [] { return E().screen().width(); })
        .StaticReadOnly("height", [] { return E().screen().height(); })
        .StaticReadOnly("dpi", [] { return E().screen().dpi(); })
        /// @lua Screen.SetResolution(width, height)
        .Static("SetResolution", [](int w, int h) { E().screen().SetResolution(w, h); })
        /// @lua Screen.sleepTimeout -- number (SleepTimeout.NeverSleep = -1), read and write
        .StaticProperty("sleepTimeout", [] { return E().screen().sleepTimeout(); }, [](int v) { E().screen().SetSleepTimeout(v); })
        /// @lua Screen.orientation -- ScreenOrientation, read and write
        .StaticProperty("orientation", [] { return E().screen().orientation(); },
                        [](ScreenOrientation o) { E().screen().SetOrientation(o); });
}

void RegisterApplication(luabind::State& lua) {
    lua.Enum<RuntimePlatform>("RuntimePlatform")
        .Value("OSXEditor", RuntimePlatform::OSXEditor).Value("WindowsEditor", RuntimePlatform::WindowsEditor)
        .Value("IPhonePlayer", RuntimePlatform::IPhonePlayer).Value("Android", RuntimePlatform::Android)
        .Value("LinuxPlayer", RuntimePlatform::LinuxPlayer);
    lua.Enum<NetworkReachability>("NetworkReachability")
        .Value("NotReachable", NetworkReachability::NotReachable)
        .Value("ReachableViaCarrierDataNetwork", NetworkReachability::ReachableViaCarrierDataNetwork)
        .Value("ReachableViaLocalAreaNetwork", NetworkReachability::ReachableViaLocalAreaNetwork);
    lua.Class<Application>("Application")
        /// @lua Application.persistentDataPath, Application.streamingAssetsPath, Application.dataPath -- read-only
        .StaticReadOnly("persistentDataPath", [] { return E().application().persistentDataPath(); })
        .StaticReadOnly("streamingAssetsPath", [] { return E().application().streamingAssetsPath(); })
        .StaticReadOnly("dataPath", [] { return E().application().dataPath(); })
        /// @lua Application.platform -- RuntimePlatform, read-only; Application.isMobilePlatform boolean
        .StaticReadOnly("platform", [] { return E().application().platform(); })
        .StaticReadOnly("isMobilePlatform", [] { return E().application().isMobilePlatform(); })
        /// @lua Application.internetReachability -- NetworkReachability, read-only
        .StaticReadOnly("internetReachability", [] { return E().application().internetReachability(); })
        /// @lua Application.targetFrameRate -- number, read and write
        .StaticProperty("targetFrameRate", [] { return E().application().targetFrameRate(); },
                        [](int fps) { E().application().SetTargetFrameRate(fps); })
        /// @lua Application.Quit() -- the frame loop ends after this frame
        .Static("Quit", [] { E().application().Quit(); })
        /// @lua Application.OpenURL(url)
        .Static("OpenURL", [](std::string url) { E().application().OpenURL(url); });
}

void RegisterPlayerPrefs(luabind::State& lua) {
    lua.Class<PlayerPrefs>("PlayerPrefs")
        /// @lua PlayerPrefs.GetInt(key, default) -> number; GetFloat(key, default); GetString(key, default)
        .Static("GetInt", [](std::string k, int d) { return E().prefs().GetInt(k, d); })
        .Static("GetInt", [](std::string k) { return E().prefs().GetInt(k); })
        .Static("GetFloat", [](std::string k, float d) { return E().prefs().GetFloat(k, d); })
        .Static("GetFloat", [](std::string k) { return E().prefs().GetFloat(k); })
        .Static("GetString", [](std::string k, std::string d) { return E().prefs().GetString(k, d); })
        .Static("GetString", [](std::string k) { return E().prefs().GetString(k); })
        /// @lua PlayerPrefs.SetInt(key, value); SetFloat(key, value); SetString(key, value)
        .Static("SetInt", [](std::string k, int v) { E().prefs().SetInt(k, v); })
        .Static("SetFloat", [](std::string k, float v) { E().prefs().SetFloat(k, v); })
        .Static("SetString", [](std::string k, std::string v) { E().prefs().SetString(k, v); })
        /// @lua PlayerPrefs.HasKey(key) -> boolean; DeleteKey(key); DeleteAll(); Save() -> boolean
        .Static("HasKey", [](std::string k) { return E().prefs().HasKey(k); })
        .Static("DeleteKey", [](std::string k) { E().prefs().DeleteKey(k); })
        .Static("DeleteAll", [] { E().prefs().DeleteAll(); })
        .Static("Save", [] { return E().prefs().Save(); });
}

}  // namespace engine
