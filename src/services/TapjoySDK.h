// The offer wall's user and event tracking for the scripts.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

struct TapjoySDK {
    static void SetUserID(const std::string& accountId);
    static void SetLevel(int level);
    static void TrackEvent(const std::string& category, const std::string& name, std::int64_t value);
    static void TrackPurchase(const std::string& orderId, const std::string& productId, double price,
                              const std::string& currency);
    // {"title":"TITLE","price":"$<price>","type":"inapp","price_currency_code":<currency>,"productId":<id>};
    // the price in its shortest decimal form (3.33, 3).
    static std::string GetData(double price, const std::string& currency, const std::string& productId);
};

}  // namespace orv
