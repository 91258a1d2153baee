// Device figures, as device rating reads them. Filled from what Linux
// reports (memory, processors, machine id, kernel); graphics figures have
// headless defaults. Every figure can be overridden by the setting
// "device.<field name>" (for example "device.graphicsMemorySize": 512), so
// tests can rate any device. Plain data: tests may also assign fields.
#pragma once

#include <string>

namespace engine {

class Settings;

enum class NPOTSupport { None = 0, Restricted = 1, Full = 2 };
enum class DeviceType { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };

class SystemInfo {
public:
    explicit SystemInfo(const Settings& settings);

    std::string deviceModel;
    std::string deviceName;
    DeviceType deviceType = DeviceType::Desktop;
    std::string deviceUniqueIdentifier;
    int graphicsDeviceID = 0;
    std::string graphicsDeviceName = "Null Device";
    std::string graphicsDeviceVendor = "None";
    int graphicsDeviceVendorID = 0;
    std::string graphicsDeviceVersion = "NULL 1.0 [headless]";
    int graphicsMemorySize = 0;  // MB
    int graphicsShaderLevel = 0;
    int maxTextureSize = 16384;
    NPOTSupport npotSupport = NPOTSupport::Full;
    std::string operatingSystem;
    int processorCount = 1;
    std::string processorType;
    int supportedRenderTargetCount = 1;
    int systemMemorySize = 0;  // MB
    bool supports3DTextures = false;
    bool supportsAccelerometer = false;
    bool supportsComputeShaders = false;
    bool supportsImageEffects = false;
    bool supportsInstancing = false;
    bool supportsLocationService = false;
    bool supportsRenderToCubemap = false;
    bool supportsShadows = false;
    bool supportsSparseTextures = false;

    static std::string ToString(DeviceType type);
    static std::string ToString(NPOTSupport support);

private:
    void ReadSystem();
    void ApplyOverrides(const Settings& settings);
};

}  // namespace engine
