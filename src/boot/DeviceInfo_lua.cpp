// DeviceInfo for the scripts, and its connection to the engine: the figures
// come from the current engine's SystemInfo, the score line goes to the
// engine's debug log.
#include "boot/DeviceInfo_lua.h"

#include "boot/DeviceInfo.h"

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/SystemInfo.h"
#include "luabind/State.h"

namespace orv {

// Copies field by field, so a figure added to DeviceFigures needs its own line here; without one
// it keeps the struct's default of 0, false or empty text, and the rating would take that for the
// real value. Sizes pass through unconverted, so SystemInfo has to report both memory sizes in MB,
// the unit DeviceFigures notes for them.
DeviceFigures FiguresFrom(const engine::SystemInfo& s) {
    DeviceFigures f;
    f.deviceModel = s.deviceModel;
    f.deviceName = s.deviceName;
    // Turned into text here, because DeviceFigures keeps the type as a string and so needs no
    // engine header.
    f.deviceType = engine::SystemInfo::ToString(s.deviceType);
    f.deviceUniqueIdentifier = s.deviceUniqueIdentifier;
    f.graphicsDeviceID = s.graphicsDeviceID;
    f.graphicsDeviceName = s.graphicsDeviceName;
    f.graphicsDeviceVendor = s.graphicsDeviceVendor;
    f.graphicsDeviceVendorID = s.graphicsDeviceVendorID;
    f.graphicsDeviceVersion = s.graphicsDeviceVersion;
    f.graphicsMemorySize = s.graphicsMemorySize;
    f.graphicsShaderLevel = s.graphicsShaderLevel;
    f.maxTextureSize = s.maxTextureSize;
    // The cast matches by number, not by name: the engine's values must stay 0 for None, 1 for
    // Restricted and 2 for Full. An engine value of 1 arrives as Restricted; reordering either
    // enum would still compile and silently change the meaning.
    f.npotSupport = static_cast<DeviceFigures::NpotSupport>(static_cast<int>(s.npotSupport));
    f.operatingSystem = s.operatingSystem;
    f.processorCount = s.processorCount;
    f.processorType = s.processorType;
    f.supportedRenderTargetCount = s.supportedRenderTargetCount;
    f.supports3DTextures = s.supports3DTextures;
    f.supportsAccelerometer = s.supportsAccelerometer;
    f.supportsComputeShaders = s.supportsComputeShaders;
    f.supportsImageEffects = s.supportsImageEffects;
    f.supportsInstancing = s.supportsInstancing;
    f.supportsLocationService = s.supportsLocationService;
    f.supportsRenderToCubemap = s.supportsRenderToCubemap;
    f.supportsShadows = s.supportsShadows;
    f.supportsSparseTextures = s.supportsSparseTextures;
    f.systemMemorySize = s.systemMemorySize;
    return f;
}

// Both functions capture nothing, so they hold no engine pointer that could go stale, and a
// repeated call only installs the same behaviour again.
void ConnectDeviceInfoToEngine() {
    DeviceInfo::SetFigureSource([] {
        // The engine is looked up at each request for figures, not when connecting, so this may be
        // set before an engine exists and follows a later change of engine. With no engine the
        // caller gets a default DeviceFigures: counts and sizes 0, flags false, texts empty,
        // npotSupport None.
        auto* e = engine::Engine::Current();
        return e ? FiguresFrom(e->systemInfo()) : DeviceFigures{};
    });
    DeviceInfo::SetLogSink([](const std::string& line) { engine::Debug::Log(line); });
}

// InstallGameManagers adds this as a binder of LuaManager. Connecting comes first, so the source
// and the log sink are in place before a script can call a method bound below.
void RegisterDeviceInfo(luabind::State& lua) {
    ConnectDeviceInfoToEngine();
    using L = DeviceInfo::Level;
    // The quoted names are what scripts use, so they have to stay as spelled, GetDeviecLevel
    // included, even when a C++ method is renamed. deviceScore is a read-only property that
    // scripts read without parentheses, while the Static entries are called as functions.
    lua.Class<DeviceInfo>("DeviceInfo")
        /// @lua DeviceInfo.SCORE_1 ... DeviceInfo.SCORE_8 -- 1 ... 8
        .Constant("SCORE_1", DeviceInfo::SCORE_1)
        .Constant("SCORE_2", DeviceInfo::SCORE_2)
        .Constant("SCORE_3", DeviceInfo::SCORE_3)
        .Constant("SCORE_4", DeviceInfo::SCORE_4)
        .Constant("SCORE_5", DeviceInfo::SCORE_5)
        .Constant("SCORE_6", DeviceInfo::SCORE_6)
        .Constant("SCORE_7", DeviceInfo::SCORE_7)
        .Constant("SCORE_8", DeviceInfo::SCORE_8)
        /// @lua DeviceInfo.deviceScore -- the score once computed, 0 before
        .StaticReadOnly("deviceScore", &DeviceInfo::deviceScore)
        /// @lua DeviceInfo.GetGraphicsMemoryLv() -> DeviceInfo.Level
        .Static("GetGraphicsMemoryLv", &DeviceInfo::GetGraphicsMemoryLv)
        /// @lua DeviceInfo.GetSystemMemoryLv() -> DeviceInfo.Level
        .Static("GetSystemMemoryLv", &DeviceInfo::GetSystemMemoryLv)
        /// @lua DeviceInfo.CalScore() -> number -- computed once, 14..66
        .Static("CalScore", &DeviceInfo::CalScore)
        /// @lua DeviceInfo.GetDeviecLevel() -> DeviceInfo.Level -- logs "System Score : <score>"
        .Static("GetDeviecLevel", &DeviceInfo::GetDeviecLevel)
        /// @lua DeviceInfo.GetDeviceSummary() -> string
        .Static("GetDeviceSummary", &DeviceInfo::GetDeviceSummary)
        /// @lua DeviceInfo.ShowDetail() -> string -- one labelled line per figure
        .Static("ShowDetail", &DeviceInfo::ShowDetail)
        /// @lua DeviceInfo.GetGraphicsDeviceVersion() -> number
        /// The points of one figure; likewise GetGraphicsMemorySize, GetGraphicsShaderLevel,
        /// GetMaxTextureSize, GetNpotSupport, GetProcessorCount, GetSupportedRenderTargetCount,
        /// GetSystemMemorySize, GetSupports3DTextures, GetSupportsComputeShaders,
        /// GetSupportsImageEffects, GetSupportsInstancing, GetSupportsRenderToCubemap, GetSupportsShadows.
        .Static("GetGraphicsDeviceVersion", &DeviceInfo::GetGraphicsDeviceVersion)
        .Static("GetGraphicsMemorySize", &DeviceInfo::GetGraphicsMemorySize)
        .Static("GetGraphicsShaderLevel", &DeviceInfo::GetGraphicsShaderLevel)
        .Static("GetMaxTextureSize", &DeviceInfo::GetMaxTextureSize)
        .Static("GetNpotSupport", &DeviceInfo::GetNpotSupport)
        .Static("GetProcessorCount", &DeviceInfo::GetProcessorCount)
        .Static("GetSupportedRenderTargetCount", &DeviceInfo::GetSupportedRenderTargetCount)
        .Static("GetSystemMemorySize", &DeviceInfo::GetSystemMemorySize)
        .Static("GetSupports3DTextures", &DeviceInfo::GetSupports3DTextures)
        .Static("GetSupportsComputeShaders", &DeviceInfo::GetSupportsComputeShaders)
        .Static("GetSupportsImageEffects", &DeviceInfo::GetSupportsImageEffects)
        .Static("GetSupportsInstancing", &DeviceInfo::GetSupportsInstancing)
        .Static("GetSupportsRenderToCubemap", &DeviceInfo::GetSupportsRenderToCubemap)
        .Static("GetSupportsShadows", &DeviceInfo::GetSupportsShadows);
    /// @lua DeviceInfo.Level -- NONE 0, LOW 1, MIDDLE 2, HIGH 3
    lua.Enum<L>("DeviceInfo.Level")
        .Value("NONE", L::NONE)
        .Value("LOW", L::LOW)
        .Value("MIDDLE", L::MIDDLE)
        .Value("HIGH", L::HIGH);
}

}  // namespace orv
