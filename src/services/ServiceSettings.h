// Deployment values of the services, read from the engine settings:
//   services.account.partnerCode, .serviceId, .secretKey   issued by the publisher
//   services.account.theme     "Light" | "Dark"
//   services.account.server    "Live" | "Test"
//   services.account.sceneName the scene the SDK and the scripts continue with
//   services.social.profileAddressPrefix   prefix of a social profile address
//   services.attribution.key, .packageName, .appId
// Missing keys give empty texts (theme Light, server Live, the scene the
// build's SDK login scene).
#pragma once

#include <string>

namespace engine {
class Settings;
}

namespace orv {

struct ServiceSettings {
    std::string partnerCode, serviceId, secretKey, theme = "Light", server = "Live", sceneName;
    std::string profileAddressPrefix;
    std::string attributionKey, attributionPackageName, attributionAppId;

    static ServiceSettings From(const engine::Settings& settings);
    // From the running engine's settings (defaults without an engine).
    static ServiceSettings Current();
};

}  // namespace orv
