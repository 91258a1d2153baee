// DeviceInfo as the scripts see it, with its figures from the engine.
#include <gtest/gtest.h>

#include "boot/DeviceInfo.h"
#include "boot/DeviceInfo_lua.h"
#include "engine/Clock.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/SystemInfo.h"
#include "luabind/State.h"

TEST(DeviceInfoBinding, ScriptsRateTheEngineDevice) {
    engine::Settings s;
    s.Set("log.file", false);
    // The settings are filled in before the engine is built from them. Both sizes sit on the
    // lowest value that counts as HIGH.
    s.Set("device.graphicsMemorySize", 900);
    s.Set("device.systemMemorySize", 1800);
    engine::Engine eng(s);
    engine::LogCapture log;
    // The score is static and may be left over from another test in the same process, which would
    // hide this engine's figures.
    orv::DeviceInfo::Reset();
    luabind::State lua;
    orv::RegisterDeviceInfo(lua);
    auto r = lua.DoString(R"(
        return DeviceInfo.GetGraphicsMemoryLv() == DeviceInfo.Level.HIGH,
               DeviceInfo.GetSystemMemoryLv(), DeviceInfo.GetSystemMemorySize(),
               DeviceInfo.CalScore() == DeviceInfo.deviceScore, DeviceInfo.SCORE_8,
               DeviceInfo.GetDeviecLevel(), DeviceInfo.ShowDetail())");
    EXPECT_TRUE(r.at(0).AsBool());
    // The script sees a level as a number, and HIGH reads as 3.
    EXPECT_EQ(r.at(1).AsNumber(), 3);
    // These are the points for 1800 MB, not the size; that they also come to 3 is a coincidence.
    EXPECT_EQ(r.at(2).AsNumber(), 3);
    EXPECT_TRUE(r.at(3).AsBool());
    EXPECT_EQ(r.at(4).AsNumber(), 8);
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Log, "System Score : "));
    EXPECT_EQ(r.at(6).AsString().rfind("deviceModel : ", 0), 0u);
    // Drops the score, so that later tests do not get the one computed from this engine.
    orv::DeviceInfo::Reset();
}
