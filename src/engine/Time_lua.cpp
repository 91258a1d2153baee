// Time, Screen, Application and Preferences: engine-owned state reached
// through the live engine, so they are class tables of static properties.
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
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
        /// @lua Time.time, Time.deltaTime, Time.realTime, Time.realDeltaTime -- seconds, read-only
        .StaticReadOnly("time", [] { return E().time().time(); })
        .StaticReadOnly("deltaTime", [] { return E().time().deltaTime(); })
        .StaticReadOnly("realTime", [] { return E().time().realTime(); })
        .StaticReadOnly("realDeltaTime", [] { return E().time().realDeltaTime(); })
        /// @lua Time.realTimeSinceStart -- seconds, read-only
        .StaticReadOnly("realTimeSinceStart", [] { return E().time().realTimeSinceStart(); })
        /// @lua Time.frameCount -- number, read-only
        .StaticReadOnly("frameCount", [] { return static_cast<double>(E().time().frameCount()); })
        /// @lua Time.timeScale -- number, read and write
        .StaticProperty("timeScale", [] { return E().time().timeScale(); }, [](double s) { E().time().SetTimeScale(s); });
}

void RegisterScreen(luabind::State& lua) {
    lua.Enum<Orientation>("Orientation")
        .Value("Unknown", Orientation::Unknown).Value("Portrait", Orientation::Portrait)
        .Value("PortraitFlipped", Orientation::PortraitFlipped)
        .Value("LandscapeLeft", Orientation::LandscapeLeft)
        .Value("LandscapeRight", Orientation::LandscapeRight)
        .Value("Automatic", Orientation::Automatic);
    lua.Class<Screen>("Screen")
        /// @lua Screen.width, Screen.height, Screen.dpi -- read-only
        .StaticReadOnly("width", [] { return E().screen().width(); })
        .StaticReadOnly("height", [] { return E().screen().height(); })
        .StaticReadOnly("dpi", [] { return E().screen().dpi(); })
        /// @lua Screen.SetResolution(width, height)
        .Static("SetResolution", [](int w, int h) { E().screen().SetResolution(w, h); })
        /// @lua Screen.screenTimeout -- number (Screen.NeverTimeOut = -1), read and write
        .StaticProperty("screenTimeout", [] { return E().screen().screenTimeout(); }, [](int v) { E().screen().SetScreenTimeout(v); })
        /// @lua Screen.orientation -- Orientation, read and write
        .StaticProperty("orientation", [] { return E().screen().orientation(); },
                        [](Orientation o) { E().screen().SetOrientation(o); });
}

void RegisterApplication(luabind::State& lua) {
    lua.Enum<Platform>("Platform")
        .Value("MacDesktop", Platform::MacDesktop).Value("WindowsDesktop", Platform::WindowsDesktop)
        .Value("IOS", Platform::IOS).Value("Android", Platform::Android)
        .Value("LinuxDesktop", Platform::LinuxDesktop);
    lua.Enum<Reachability>("Reachability")
        .Value("Offline", Reachability::Offline)
        .Value("MobileData", Reachability::MobileData)
        .Value("LocalNetwork", Reachability::LocalNetwork);
    lua.Class<Application>("Application")
        /// @lua Application.persistentDataFolder, Application.packagedResourcesFolder, Application.appDataFolder -- read-only
        .StaticReadOnly("persistentDataFolder", [] { return E().application().persistentDataFolder(); })
        .StaticReadOnly("packagedResourcesFolder", [] { return E().application().packagedResourcesFolder(); })
        .StaticReadOnly("appDataFolder", [] { return E().application().appDataFolder(); })
        /// @lua Application.platform -- Platform, read-only; Application.isMobilePlatform boolean
        .StaticReadOnly("platform", [] { return E().application().platform(); })
        .StaticReadOnly("isMobilePlatform", [] { return E().application().isMobilePlatform(); })
        /// @lua Application.reachability -- Reachability, read-only
        .StaticReadOnly("reachability", [] { return E().application().reachability(); })
        /// @lua Application.targetFrameRate -- number, read and write
        .StaticProperty("targetFrameRate", [] { return E().application().targetFrameRate(); },
                        [](int fps) { E().application().SetTargetFrameRate(fps); })
        /// @lua Application.Quit() -- the frame loop ends after this frame
        .Static("Quit", [] { E().application().Quit(); })
        /// @lua Application.OpenURL(url)
        .Static("OpenURL", [](std::string url) { E().application().OpenURL(url); });
}

void RegisterPreferences(luabind::State& lua) {
    lua.Class<Preferences>("Preferences")
        /// @lua Preferences.GetInt(key, default) -> number; GetFloat(key, default); GetString(key, default)
        .Static("GetInt", [](std::string k, int d) { return E().prefs().GetInt(k, d); })
        .Static("GetInt", [](std::string k) { return E().prefs().GetInt(k); })
        .Static("GetFloat", [](std::string k, float d) { return E().prefs().GetFloat(k, d); })
        .Static("GetFloat", [](std::string k) { return E().prefs().GetFloat(k); })
        .Static("GetString", [](std::string k, std::string d) { return E().prefs().GetString(k, d); })
        .Static("GetString", [](std::string k) { return E().prefs().GetString(k); })
        /// @lua Preferences.SetInt(key, value); SetFloat(key, value); SetString(key, value)
        .Static("SetInt", [](std::string k, int v) { E().prefs().SetInt(k, v); })
        .Static("SetFloat", [](std::string k, float v) { E().prefs().SetFloat(k, v); })
        .Static("SetString", [](std::string k, std::string v) { E().prefs().SetString(k, v); })
        /// @lua Preferences.HasKey(key) -> boolean; DeleteKey(key); DeleteAll(); Save() -> boolean
        .Static("HasKey", [](std::string k) { return E().prefs().HasKey(k); })
        .Static("DeleteKey", [](std::string k) { E().prefs().DeleteKey(k); })
        .Static("DeleteAll", [] { E().prefs().DeleteAll(); })
        .Static("Save", [] { return E().prefs().Save(); });
}

}  // namespace engine
