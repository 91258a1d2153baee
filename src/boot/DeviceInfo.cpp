/*
 * Rates a device by turning its hardware figures into points and the points into a level. The
 * figures come from a replaceable source, and each rating reads them afresh. CalScore adds the
 * ratings up and keeps the total until Reset, and GetDeviecLevel logs that total and compares it
 * with 60 and 50. The two memory levels stand apart: they use limits of their own and do not enter
 * the score.
 */
#include "boot/DeviceInfo.h"

#include <sstream>
#include <utility>

namespace orv {

namespace {

// A static inside the function is created on first use, so the source is ready even when another
// file's static initialiser asks for it. Returning a reference lets SetFigureSource replace it in
// place.
DeviceInfo::FigureSource& Source() {
    static DeviceInfo::FigureSource source = [] { return DeviceFigures{}; };
    return source;
}

// Empty until SetLogSink is called, so it must be tested before each call.
DeviceInfo::LogSink& Sink() {
    static DeviceInfo::LogSink sink;
    return sink;
}

// The cached total. Zero means it has not been calculated yet.
int g_deviceScore = 0;

// Asks the source again on each call. An empty source, which would throw when called, gives
// default figures instead.
DeviceFigures Figures() { return Source() ? Source()() : DeviceFigures{}; }

int SupportPoints(bool supported) { return supported ? DeviceInfo::SCORE_3 : DeviceInfo::SCORE_1; }

// Needed because a stream prints a bool as 1 or 0 by default.
const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace

const char* ToString(DeviceFigures::NpotSupport support) {
    switch (support) {
        case DeviceFigures::NpotSupport::Full: return "Full";
        case DeviceFigures::NpotSupport::Restricted: return "Restricted";
        case DeviceFigures::NpotSupport::None: return "None";
    }
    // Reached only by a value outside the enumeration.
    return "None";
}

// Does not touch a total already cached: call Reset as well, or CalScore keeps returning the score
// of the earlier source.
void DeviceInfo::SetFigureSource(FigureSource source) { Source() = std::move(source); }
void DeviceInfo::SetLogSink(LogSink sink) { Sink() = std::move(sink); }
// Forgets the total only; the figure source and the log sink stay in place.
void DeviceInfo::Reset() { g_deviceScore = 0; }
int DeviceInfo::deviceScore() { return g_deviceScore; }

// 500 to 899 MB is the middle range, so 512 gives MIDDLE and 900 already gives HIGH.
DeviceInfo::Level DeviceInfo::GetGraphicsMemoryLv() {
    const int mb = Figures().graphicsMemorySize;
    if (mb >= 900) return Level::HIGH;
    if (mb < 500) return Level::LOW;
    return Level::MIDDLE;
}

// The limits are higher than those for graphics memory: 900 MB is HIGH there but only MIDDLE here.
DeviceInfo::Level DeviceInfo::GetSystemMemoryLv() {
    const int mb = Figures().systemMemorySize;
    if (mb >= 1800) return Level::HIGH;
    if (mb < 900) return Level::LOW;
    return Level::MIDDLE;
}

// Searches within the text rather than comparing all of it, so driver details around the version
// do not matter.
int DeviceInfo::GetGraphicsDeviceVersion() {
    const std::string version = Figures().graphicsDeviceVersion;
    if (version.find("OpenGL ES 3.0") != std::string::npos) return SCORE_8;
    if (version.find("OpenGL ES 2.0") != std::string::npos) return SCORE_5;
    return SCORE_1;
}

// The tests run from the largest limit down and the first that fits decides, so their order
// matters. The steps are finer than in GetGraphicsMemoryLv: 400 MB is LOW there but earns SCORE_3
// here, above the lowest rating.
int DeviceInfo::GetGraphicsMemorySize() {
    const int mb = Figures().graphicsMemorySize;
    if (mb >= 900) return SCORE_8;
    if (mb >= 500) return SCORE_5;
    if (mb >= 300) return SCORE_3;
    return SCORE_1;
}

int DeviceInfo::GetGraphicsShaderLevel() { return Figures().graphicsShaderLevel >= 30 ? SCORE_3 : SCORE_1; }
// The limit itself counts: 8192 earns SCORE_8, while 4096 gets SCORE_1.
int DeviceInfo::GetMaxTextureSize() { return Figures().maxTextureSize >= 8192 ? SCORE_8 : SCORE_1; }

int DeviceInfo::GetNpotSupport() {
    switch (Figures().npotSupport) {
        case DeviceFigures::NpotSupport::Full: return SCORE_3;
        case DeviceFigures::NpotSupport::Restricted: return SCORE_2;
        case DeviceFigures::NpotSupport::None: return SCORE_1;
    }
    return SCORE_1;
}

int DeviceInfo::GetProcessorCount() { return Figures().processorCount >= 4 ? SCORE_5 : SCORE_1; }
int DeviceInfo::GetSupportedRenderTargetCount() { return Figures().supportedRenderTargetCount >= 1 ? SCORE_5 : SCORE_1; }

// Works downwards like GetGraphicsMemorySize, so each limit needs only its lower bound. For
// example, 3072 MB fails the tests for 8000 and 4000 and earns SCORE_5 at 2000.
int DeviceInfo::GetSystemMemorySize() {
    const int mb = Figures().systemMemorySize;
    if (mb >= 8000) return SCORE_8;
    if (mb >= 4000) return SCORE_6;
    if (mb >= 2000) return SCORE_5;
    if (mb >= 1500) return SCORE_3;
    if (mb >= 800) return SCORE_2;
    return SCORE_1;
}

int DeviceInfo::GetSupports3DTextures() { return SupportPoints(Figures().supports3DTextures); }
int DeviceInfo::GetSupportsComputeShaders() { return SupportPoints(Figures().supportsComputeShaders); }
int DeviceInfo::GetSupportsImageEffects() { return SupportPoints(Figures().supportsImageEffects); }
int DeviceInfo::GetSupportsInstancing() { return SupportPoints(Figures().supportsInstancing); }
int DeviceInfo::GetSupportsRenderToCubemap() { return SupportPoints(Figures().supportsRenderToCubemap); }
int DeviceInfo::GetSupportsShadows() { return SupportPoints(Figures().supportsShadows); }

// Sums the fourteen ratings once and then returns the stored total, so later changes in the
// figures have no effect until Reset. Each rating calls the source itself, so one calculation asks
// it fourteen times.
int DeviceInfo::CalScore() {
    if (g_deviceScore > 0) return g_deviceScore;
    g_deviceScore = GetGraphicsDeviceVersion() + GetGraphicsMemorySize() + GetGraphicsShaderLevel() +
                    GetMaxTextureSize() + GetNpotSupport() + GetProcessorCount() + GetSupportedRenderTargetCount() +
                    GetSystemMemorySize() + GetSupports3DTextures() + GetSupportsComputeShaders() +
                    GetSupportsImageEffects() + GetSupportsInstancing() + GetSupportsRenderToCubemap() +
                    GetSupportsShadows();
    return g_deviceScore;
}

// A score of 60 gives HIGH, 59 and 50 give MIDDLE, and 49 gives LOW. The score is logged on every
// call, even when it comes from the cache.
DeviceInfo::Level DeviceInfo::GetDeviecLevel() {
    const int score = CalScore();
    if (Sink()) Sink()("System Score : " + std::to_string(score));
    if (score >= 60) return Level::HIGH;
    if (score < 50) return Level::LOW;
    return Level::MIDDLE;
}

// Goes through GetDeviecLevel, so asking for the summary may also calculate the score and writes
// the log line.
std::string DeviceInfo::GetDeviceSummary() {
    switch (GetDeviecLevel()) {
        case Level::LOW: return "低端設備";
        case Level::MIDDLE: return "中端設備";
        case Level::HIGH: return "高端設備";
        // GetDeviecLevel does not return NONE; the case completes the switch and leads to the
        // empty text.
        case Level::NONE: break;
    }
    return "";
}

std::string DeviceInfo::ShowDetail() {
    // One copy serves the whole report, so all lines come from the same reading and the source is
    // asked once.
    const DeviceFigures f = Figures();
    std::ostringstream out;
    out << "deviceModel : " << f.deviceModel << "\n"
        << "deviceName : " << f.deviceName << "\n"
        << "deviceType : " << f.deviceType << "\n"
        << "deviceUniqueIdentifier : " << f.deviceUniqueIdentifier << "\n"
        << "graphicsDeviceID : " << f.graphicsDeviceID << "\n"
        << "graphicsDeviceName : " << f.graphicsDeviceName << "\n"
        << "graphicsDeviceVendor : " << f.graphicsDeviceVendor << "\n"
        << "graphicsDeviceVendorID : " << f.graphicsDeviceVendorID << "\n"
        << "graphicsDeviceVersion : " << f.graphicsDeviceVersion << "\n"
        << "graphicsMemorySize 顯卡記憶體: " << f.graphicsMemorySize << "\n"
        << "graphicsShaderLevel設備著色能力水平 : " << f.graphicsShaderLevel << "\n"
        << "maxTextureSize 最大紋理尺寸: " << f.maxTextureSize << "\n"
        << "npotSupport 支持NPOT: " << ToString(f.npotSupport) << "\n"
        << "operatingSystem 作業系統: " << f.operatingSystem << "\n"
        << "processorCount 處理器數量: " << f.processorCount << "\n"
        << "processorType 處理器名稱: " << f.processorType << "\n"
        << "supportedRenderTargetCount 有多少同時渲染目標: " << f.supportedRenderTargetCount << "\n"
        << "supports3DTextures 3D紋理: " << BoolText(f.supports3DTextures) << "\n"
        << "supportsAccelerometer 加速度計: " << BoolText(f.supportsAccelerometer) << "\n"
        << "supportsComputeShaders 支持計算著色器: " << BoolText(f.supportsComputeShaders) << "\n"
        << "supportsImageEffects 支持圖像效果: " << BoolText(f.supportsImageEffects) << "\n"
        << "supportsInstancing GPU繪製調用實例化: " << BoolText(f.supportsInstancing) << "\n"
        << "supportsLocationService 設備能夠報告它的位置: " << BoolText(f.supportsLocationService) << "\n"
        << "supportsRenderToCubemap 立方體渲染紋理: " << BoolText(f.supportsRenderToCubemap) << "\n"
        << "supportsShadows 陰影支持: " << BoolText(f.supportsShadows) << "\n"
        << "supportsSparseTextures 稀疏紋理: " << BoolText(f.supportsSparseTextures) << "\n"
        << "systemMemorySize 系統記憶體: " << f.systemMemorySize;
    // The last figure has no line feed after it, so a caller that appends more text must add its
    // own.
    return out.str();
}

}  // namespace orv
