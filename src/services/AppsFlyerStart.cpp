/*
 * Starts the attribution SDK when the engine starts the component, then stays on as the receiver
 * of its notices. The notices only leave a line in the SDK's own log. With no SDK on the platform,
 * start-up and logging do nothing.
 */
#include "services/AppsFlyerStart.h"

#include <nlohmann/json.hpp>

#include "services/ServicePlatform.h"

namespace orv {

namespace {

void SdkLog(const std::string& text) {
    if (auto* sdk = ServicePlatform::attribution()) sdk->Log(text);
}

}  // namespace

void AppsFlyerStart::Start() {
    auto* sdk = ServicePlatform::attribution();
    if (!sdk) return;
    // Registers this component by plain pointer, so it must outlive the SDK's notices. It comes
    // before StartTracking so the receiver is known when tracking begins.
    sdk->Init(key, id, this);
    sdk->StartTracking();
    sdk->SetCurrencyCode("USD");
    sdk->SetDebugMode(true);
}

// Parsing runs with exceptions off, so malformed text gives a discarded value and does not throw
// into the SDK's call.
void AppsFlyerStart::OnConversionData(const std::string& json) {
    SdkLog("onConversionDataSuccess");
    // The data is read into a dictionary and dropped; nothing uses it.
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    (void)parsed;
}

void AppsFlyerStart::OnConversionDataFailed(const std::string&) { SdkLog("onConversionDataFail"); }

void AppsFlyerStart::OnAppOpenAttribution(const std::string&) {
    SdkLog("onAppOpenAttribution: This method was replaced by UDL. This is a fake call.");
}

void AppsFlyerStart::OnAppOpenAttributionFailed(const std::string&) {
    SdkLog("onAppOpenAttributionFailure: This method was replaced by UDL. This is a fake call.");
}

}  // namespace orv
