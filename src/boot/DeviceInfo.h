// Rates the device from the hardware figures the engine reports, so that
// memory budgets can follow the device's class. All operations are static.
#pragma once

#include <functional>
#include <string>

namespace orv {

// The figures the rating reads; the engine's device information fills them.
struct DeviceFigures {
    enum class NpotSupport { None = 0, Restricted = 1, Full = 2 };

    std::string deviceModel, deviceName, deviceType, deviceUniqueIdentifier;
    int graphicsDeviceID = 0;
    std::string graphicsDeviceName, graphicsDeviceVendor;
    int graphicsDeviceVendorID = 0;
    std::string graphicsDeviceVersion;
    int graphicsMemorySize = 0;  // MB
    int graphicsShaderLevel = 0;
    int maxTextureSize = 0;
    NpotSupport npotSupport = NpotSupport::None;
    std::string operatingSystem;
    int processorCount = 0;
    std::string processorType;
    int supportedRenderTargetCount = 0;
    bool supports3DTextures = false, supportsAccelerometer = false, supportsComputeShaders = false,
         supportsImageEffects = false, supportsInstancing = false, supportsLocationService = false,
         supportsRenderToCubemap = false, supportsShadows = false, supportsSparseTextures = false;
    int systemMemorySize = 0;  // MB
};

class DeviceInfo {
public:
    enum class Level { NONE = 0, LOW = 1, MIDDLE = 2, HIGH = 3 };

    static constexpr int SCORE_1 = 1, SCORE_2 = 2, SCORE_3 = 3, SCORE_4 = 4, SCORE_5 = 5, SCORE_6 = 6,
                         SCORE_7 = 7, SCORE_8 = 8;

    // Where the figures come from (the engine's device information) and where
    // the score line is logged. Both are set once at start-up and by tests.
    using FigureSource = std::function<DeviceFigures()>;
    using LogSink = std::function<void(const std::string&)>;
    static void SetFigureSource(FigureSource source);
    static void SetLogSink(LogSink sink);
    // Forgets the computed score (test fixtures).
    static void Reset();

    static int deviceScore();

    static Level GetGraphicsMemoryLv();
    static Level GetSystemMemoryLv();
    static int CalScore();
    static Level GetDeviecLevel();
    static std::string GetDeviceSummary();
    static std::string ShowDetail();

    static int GetGraphicsDeviceVersion();
    static int GetGraphicsMemorySize();
    static int GetGraphicsShaderLevel();
    static int GetMaxTextureSize();
    static int GetNpotSupport();
    static int GetProcessorCount();
    static int GetSupportedRenderTargetCount();
    static int GetSystemMemorySize();
    static int GetSupports3DTextures();
    static int GetSupportsComputeShaders();
    static int GetSupportsImageEffects();
    static int GetSupportsInstancing();
    static int GetSupportsRenderToCubemap();
    static int GetSupportsShadows();
};

const char* ToString(DeviceFigures::NpotSupport support);

}  // namespace orv
