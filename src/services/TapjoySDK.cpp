/*
 * Passes the scripts' user, level, event and purchase reports on to the offer wall SDK that
 * ServicePlatform holds. The SDK is looked up for each call, so a call with none installed logs an
 * error and does nothing else. GetData needs no SDK: it only builds a JSON text.
 */
#include "services/TapjoySDK.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "services/OfferWallSdk.h"
#include "services/ServicePlatform.h"

namespace orv {

namespace {

OfferWallSdk* Sdk() {
    auto* sdk = ServicePlatform::offerWall();
    if (!sdk) engine::Debug::LogError("TapjoySDK: no offer wall SDK");
    return sdk;
}

}  // namespace

void TapjoySDK::SetUserID(const std::string& accountId) {
    if (auto* sdk = Sdk()) sdk->SetUserId(accountId);
}

void TapjoySDK::SetLevel(int level) {
    if (auto* sdk = Sdk()) sdk->SetUserLevel(level);
}

void TapjoySDK::TrackEvent(const std::string& category, const std::string& name, std::int64_t value) {
    if (auto* sdk = Sdk()) sdk->TrackEvent(category, name, value);
}

void TapjoySDK::TrackPurchase(const std::string& orderId, const std::string& productId, double price,
                              const std::string& currency) {
    // The SDK takes the order id last and the currency before the price. Three of the arguments
    // are strings, so the compiler would not notice a swap.
    if (auto* sdk = Sdk()) sdk->TrackPurchase(productId, currency, price, orderId);
}

std::string TapjoySDK::GetData(double price, const std::string& currency, const std::string& productId) {
    char digits[32];
    // to_chars writes no terminating zero, so the end pointer bounds the text: 3.33 gives "$3.33"
    // below.
    const auto end = std::to_chars(digits, digits + sizeof digits, price).ptr;
    // ordered_json keeps the keys in the order they are added.
    nlohmann::ordered_json data;
    data["title"] = "TITLE";
    data["price"] = "$" + std::string(digits, end);
    data["type"] = "inapp";
    data["price_currency_code"] = currency;
    data["productId"] = productId;
    // The replace handler puts a substitute character for invalid UTF-8 in the currency or product
    // id, where the default handler would throw.
    return data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace orv
