// The resource manager's server settings. The update server's base address
// is a deployment setting: the build's value (settings/build.json, cache
// entry ORV_HTTP_PATH) unless the runtime settings name another under
// "update.httpPath". Either must be an https:// address ending in "live/".
#pragma once

#include <string>

namespace orv {

class RMSGlobal {
public:
    static constexpr const char* APP_DOWNLOAD_PATH_FILENAME = "APP_DownloadPath.dat";
    static constexpr const char* RESOURCES_PATH_FILENAME = "ResourcePath_ANDROID.dat";
    static constexpr const char* PLATFORM_TEXT = "Android";
    static constexpr const char* RESOURCES_EXTENSION = ".bnd3d";

    // Runtime settings key that overrides the build's base address.
    static constexpr const char* kHttpPathSetting = "update.httpPath";

    // The base address in use: the running engine's "update.httpPath" when
    // it is a valid address (an invalid one is logged and ignored), else the
    // build's value.
    static std::string HTTP_PATH();
    // The build's value.
    static std::string BuildHttpPath();
    // An https:// address with a host, ending in "live/".
    static bool IsValidHttpPath(const std::string& address);
};

}  // namespace orv
