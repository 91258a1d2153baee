#include "services/desktop/DesktopGlueSdks.h"

#include <charconv>

#include "engine/Debug.h"
#include "services/ServiceMessages.h"

namespace orv {

void DesktopGamesSignIn::Authenticate(std::function<void(bool success)> done) {
    ServiceMessages::Post(
        [this, done = std::move(done)] {
            // The setting is read when the message runs, not when it is posted. The state changes
            // before `done`, so the callback already sees the user's name and id.
            authenticated_ = authenticates;
            if (done) done(authenticated_);
        },
        afterFrames);
}

void DesktopOfferWall::TrackPurchase(const std::string& productId, const std::string& currency, double price,
                                     const std::string& orderId) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, price).ptr;
    // Gives, for example, "purchase point1 USD 3.33 o1".
    calls.push_back("purchase " + productId + " " + currency + " " + std::string(text, end) + " " + orderId);
}

void DesktopAttribution::Log(const std::string& text) {
    sdkLog.push_back(text);
    engine::Debug::Log("Attribution stand-in: " + text);
}

}  // namespace orv
