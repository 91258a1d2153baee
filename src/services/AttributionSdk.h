// The install-attribution service. Its notices reach the receiver given at
// start-up on the main thread.
#pragma once

#include <string>

namespace orv {

class AttributionReceiver {
public:
    virtual ~AttributionReceiver() = default;
    virtual void OnConversionData(const std::string& json) = 0;
    virtual void OnConversionDataFailed(const std::string& error) = 0;
    virtual void OnAppOpenAttribution(const std::string& json) = 0;
    virtual void OnAppOpenAttributionFailed(const std::string& error) = 0;
};

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;
    // The key is a secret of the deployment: implementations never log it.
    virtual void Init(const std::string& key, const std::string& appId, AttributionReceiver* receiver) = 0;
    virtual void StartTracking() = 0;
    virtual void SetCurrencyCode(const std::string& code) = 0;
    virtual void SetDebugMode(bool enabled) = 0;
    // The SDK's own log.
    virtual void Log(const std::string& text) = 0;
};

}  // namespace orv
