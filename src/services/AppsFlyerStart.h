// The attribution service's start-up component. Its three fields are set
// when the scene is authored; the key is a secret and never logged.
#pragma once

#include <string>

#include "engine/Component.h"
#include "services/AttributionSdk.h"

namespace orv {

class AppsFlyerStart : public engine::Component, public AttributionReceiver {
public:
    std::string key, packageName, id;

    void OnConversionData(const std::string& json) override;
    void OnConversionDataFailed(const std::string& error) override;
    void OnAppOpenAttribution(const std::string& json) override;
    void OnAppOpenAttributionFailed(const std::string& error) override;

protected:
    void Start() override;
};

}  // namespace orv
