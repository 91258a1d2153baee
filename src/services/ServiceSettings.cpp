/*
 * Copies the services' deployment values out of the engine settings into a plain struct. Each call
 * to Current reads them anew, so a caller holds a snapshot that does not follow later changes.
 */
#include "services/ServiceSettings.h"

#include "engine/Engine.h"
#include "engine/Settings.h"
#include "orv/BuildSettings.h"

namespace orv {

ServiceSettings ServiceSettings::From(const engine::Settings& s) {
    ServiceSettings r;
    r.partnerCode = s.GetString("services.account.partnerCode");
    r.serviceId = s.GetString("services.account.serviceId");
    r.secretKey = s.GetString("services.account.secretKey");
    // Passes the member's initial value as the fallback, so the default is written only in the
    // struct.
    r.theme = s.GetString("services.account.theme", r.theme);
    r.server = s.GetString("services.account.server", r.server);
    r.sceneName = s.GetString("services.account.sceneName", build::kSdkLoginScene);
    r.profileAddressPrefix = s.GetString("services.social.profileAddressPrefix");
    r.attributionKey = s.GetString("services.attribution.key");
    r.attributionPackageName = s.GetString("services.attribution.packageName");
    r.attributionAppId = s.GetString("services.attribution.appId");
    return r;
}

ServiceSettings ServiceSettings::Current() {
    if (auto* e = engine::Engine::Current()) return From(e->settings());
    ServiceSettings r;
    // The struct has no initial value for the scene, so it is set here to match From's fallback.
    r.sceneName = build::kSdkLoginScene;
    return r;
}

}  // namespace orv
