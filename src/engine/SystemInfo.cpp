/*
 * Fills the device figures in two passes: first from uname, the thread library, /proc and the
 * machine id file, then from "device." settings laid over them. The second pass uses each field's
 * current value as its fallback, so a figure without a setting keeps what the first pass or the
 * member default gave it. The ToString overloads turn the two enums into text.
 */
#include "engine/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Settings.h"

namespace engine {

namespace {

// A file that is missing or cannot be read gives an empty string, which ReadSystem replaces with
// "n/a" for the machine id.
std::string ReadFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// "MemTotal:  16318480 kB" -> MB
int ReadMemTotalMb() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kb = 0;
    std::string unit;
    // Each pass reads a name, a number and a unit, so this relies on MemTotal coming before any
    // line that has no unit. For the sample above, 16318480 / 1024 gives 15936. If the line is not
    // found, the result is 0.
    while (in >> key >> kb >> unit)
        if (key == "MemTotal:") return static_cast<int>(kb / 1024);
    return 0;
}

// Takes the first "model name" line, so on a machine with several processors the first one listed
// speaks for all.
std::string ReadCpuModel() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test.
        if (line.rfind("model name", 0) == 0) {
            auto colon = line.find(':');
            if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
        }
    }
    // Some architectures list no "model name"; the machine name from uname, such as "aarch64",
    // then stands in.
    struct utsname u {};
    return uname(&u) == 0 ? u.machine : "unknown";
}

}  // namespace

SystemInfo::SystemInfo(const Settings& settings) {
    // Must run before ApplyOverrides: in the reverse order the detected values would overwrite the
    // settings.
    ReadSystem();
    ApplyOverrides(settings);
}

void SystemInfo::ReadSystem() {
    struct utsname u {};
    // If uname fails, these three strings stay empty unless a setting fills them.
    if (uname(&u) == 0) {
        operatingSystem = std::string(u.sysname) + " " + u.release;
        deviceName = u.nodename;
        deviceModel = std::string(u.machine);
    }
    processorCount = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the count cannot be determined.
    if (processorCount <= 0) processorCount = 1;
    processorType = ReadCpuModel();
    systemMemorySize = ReadMemTotalMb();
    deviceUniqueIdentifier = ReadFirstLine("/etc/machine-id");
    if (deviceUniqueIdentifier.empty()) deviceUniqueIdentifier = "n/a";
}

void SystemInfo::ApplyOverrides(const Settings& settings) {
    // The field is passed as its own fallback, so a missing setting or one of another type leaves
    // it unchanged. The same holds for number and flag below.
    auto text = [&](const char* name, std::string& field) { field = settings.GetString(std::string("device.") + name, field); };
    auto number = [&](const char* name, int& field) {
        field = static_cast<int>(settings.GetInt(std::string("device.") + name, field));
    };
    auto flag = [&](const char* name, bool& field) { field = settings.GetBool(std::string("device.") + name, field); };
    text("deviceModel", deviceModel);
    text("deviceName", deviceName);
    // The number helper binds to an int&, so the enum makes a round trip through a local int. The
    // setting is therefore numeric: 1 selects Handheld, while the text "Handheld" is ignored.
    int type = static_cast<int>(deviceType);
    number("deviceType", type);
    deviceType = static_cast<DeviceType>(type);
    text("deviceUniqueIdentifier", deviceUniqueIdentifier);
    number("graphicsDeviceID", graphicsDeviceID);
    text("graphicsDeviceName", graphicsDeviceName);
    text("graphicsDeviceVendor", graphicsDeviceVendor);
    number("graphicsDeviceVendorID", graphicsDeviceVendorID);
    text("graphicsDeviceVersion", graphicsDeviceVersion);
    number("graphicsMemorySize", graphicsMemorySize);
    number("graphicsShaderLevel", graphicsShaderLevel);
    number("maxTextureSize", maxTextureSize);
    int npot = static_cast<int>(npotSupport);
    number("npotSupport", npot);
    npotSupport = static_cast<NPOTSupport>(npot);
    text("operatingSystem", operatingSystem);
    number("processorCount", processorCount);
    text("processorType", processorType);
    number("supportedRenderTargetCount", supportedRenderTargetCount);
    number("systemMemorySize", systemMemorySize);
    flag("supports3DTextures", supports3DTextures);
    flag("supportsAccelerometer", supportsAccelerometer);
    flag("supportsComputeShaders", supportsComputeShaders);
    flag("supportsImageEffects", supportsImageEffects);
    flag("supportsInstancing", supportsInstancing);
    flag("supportsLocationService", supportsLocationService);
    flag("supportsRenderToCubemap", supportsRenderToCubemap);
    flag("supportsShadows", supportsShadows);
    flag("supportsSparseTextures", supportsSparseTextures);
}

// A value outside the enum, such as 7 from a setting, matches no case and also comes out as
// "Unknown".
std::string SystemInfo::ToString(DeviceType type) {
    switch (type) {
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
        case DeviceType::Unknown: break;
    }
    return "Unknown";
}

// As above, a number that matches no case gives the final text, here "None".
std::string SystemInfo::ToString(NPOTSupport support) {
    switch (support) {
        case NPOTSupport::Restricted: return "Restricted";
        case NPOTSupport::Full: return "Full";
        case NPOTSupport::None: break;
    }
    return "None";
}

}  // namespace engine
