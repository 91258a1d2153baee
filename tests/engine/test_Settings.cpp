/*
 * Checks how JSON text turns into settings and how an engine built from them exposes the values.
 * The first test uses a Settings object alone; the other two start an engine on a temporary folder
 * and read the results through its application, screen and system info objects. Settings are
 * filled in before the engine is constructed, while reachability and the URL hook are changed on
 * the application afterwards.
 */
#include "engine/Application.h"
#include "engine/Screen.h"
#include "engine/Settings.h"
#include "engine/SystemInfo.h"
#include "engine/EngineFixture.h"

using engine::Settings;

TEST(Settings, NestedJsonBecomesDottedKeysAndGettersFallBack) {
    Settings s;
    ASSERT_TRUE(s.LoadText(R"({"paths": {"appData": "d"}, "screen": {"width": 800}, "scale": 1.5, "flag": true})"));
    EXPECT_EQ(s.GetString("paths.appData"), "d");
    EXPECT_EQ(s.GetInt("screen.width"), 800);
    EXPECT_DOUBLE_EQ(s.GetDouble("screen.width"), 800);
    EXPECT_EQ(s.GetInt("scale", 3), 3);  // not a whole number
    EXPECT_TRUE(s.GetBool("flag"));
    EXPECT_EQ(s.GetString("flag", "no"), "no");
    EXPECT_EQ(s.GetInt("missing", -4), -4);
    // The capture starts before both bad loads: a JSON root that is not an object and a file that
    // does not exist together log two errors.
    engine::LogCapture capture;
    EXPECT_FALSE(s.LoadText("[1]"));
    EXPECT_FALSE(s.LoadFile("/nonexistent/settings.json"));
    EXPECT_EQ(capture.Count(engine::LogType::Error), 2u);
    EXPECT_EQ(s.GetString("paths.appData"), "d");  // kept after a failed load
}

TEST(Settings, EngineTakesFoldersScreenAndDeviceFiguresFromSettings) {
    // Locals are destroyed in reverse order, so declaring the folder first makes it outlive the
    // engine that uses it.
    testing_support::TempDir dir;
    Settings s = testing_support::TestSettings(dir);
    s.Set("platform", "IOS");
    s.Set("screen.width", 1024);
    s.Set("screen.height", 576);
    s.Set("device.graphicsMemorySize", 900);
    s.Set("device.graphicsDeviceVersion", "OpenGL ES 3.0 V@415.0");
    s.Set("device.supportsShadows", true);
    // Enum settings are given as plain numbers: 1 here reads back as Restricted, and 1 for
    // reachability as MobileData.
    s.Set("device.npotSupport", 1);
    s.Set("network.reachability", 1);
    engine::Engine e(s);
    EXPECT_EQ(e.application().persistentDataFolder(), (dir / "persistent").string());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "persistent"));
    EXPECT_EQ(e.application().packagedResourcesFolder(), (dir / "streaming").string());
    EXPECT_EQ(e.application().platform(), engine::Platform::IOS);
    EXPECT_EQ(e.screen().width(), 1024);
    EXPECT_EQ(e.systemInfo().graphicsMemorySize, 900);
    EXPECT_EQ(e.systemInfo().graphicsDeviceVersion, "OpenGL ES 3.0 V@415.0");
    EXPECT_TRUE(e.systemInfo().supportsShadows);
    EXPECT_EQ(e.systemInfo().npotSupport, engine::NPOTSupport::Restricted);
    EXPECT_GE(e.systemInfo().processorCount, 1);
    EXPECT_EQ(e.application().reachability(), engine::Reachability::MobileData);
    // A value set at run time replaces the one that came from the settings.
    e.application().SetReachability(engine::Reachability::Offline);
    EXPECT_EQ(e.application().reachability(), engine::Reachability::Offline);
}

TEST(Settings, DefaultsAndApplicationHooks) {
    testing_support::TempDir dir;
    engine::Engine e(testing_support::TestSettings(dir));
    EXPECT_EQ(e.application().platform(), engine::Platform::Android);
    EXPECT_GT(e.systemInfo().systemMemorySize, 0);  // read from the system
    std::string opened;
    // The hook holds a reference to a local that is destroyed before the engine, so it must not be
    // called after this test's scope ends.
    e.application().SetOpenURLHook([&](const std::string& url) { opened = url; });
    e.application().OpenURL("https://example.invalid/app");
    EXPECT_EQ(opened, "https://example.invalid/app");
    // With no hook set, the URL goes to the log instead, which the capture below picks up.
    e.application().SetOpenURLHook(nullptr);
    engine::LogCapture capture;
    e.application().OpenURL("https://example.invalid/x");
    EXPECT_TRUE(capture.Contains(engine::LogType::Log, "OpenURL: https://example.invalid/x"));
}
