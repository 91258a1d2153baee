// The offer wall's user and event tracking.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// An interface of pure virtual calls, so a concrete implementation has to provide all four. The
// virtual destructor allows deleting one through an OfferWallSdk pointer.
class OfferWallSdk {
public:
    virtual ~OfferWallSdk() = default;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetUserLevel(int level) = 0;
    virtual void TrackEvent(const std::string& category, const std::string& name, std::int64_t value) = 0;
    virtual void TrackPurchase(const std::string& productId, const std::string& currency, double price,
                               const std::string& orderId) = 0;
};

}  // namespace orv
