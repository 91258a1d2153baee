/*
 * Keeps the installed SDKs in one function-local static and hands them out as plain pointers. The
 * sink for account answers is set through AccountSdk but lives in the same struct, so it shares
 * their lifetime. AccountSdk::Deliver passes answers through ServiceMessages, so the sink runs
 * later in the frame loop and not inside the call.
 */
#include "services/ServicePlatform.h"

#include <utility>

#include "services/AccountSdk.h"
#include "services/AttributionSdk.h"
#include "services/GamesSignInSdk.h"
#include "services/OfferWallSdk.h"
#include "services/ServiceMessages.h"
#include "services/SocialNetworkSdk.h"
#include "services/StoreLibrary.h"

namespace orv {

namespace {

struct Pieces {
    std::shared_ptr<AccountSdk> account;
    std::shared_ptr<SocialNetworkSdk> social;
    std::shared_ptr<StoreLibrary> store;
    std::shared_ptr<GamesSignInSdk> games;
    std::shared_ptr<OfferWallSdk> offerWall;
    std::shared_ptr<AttributionSdk> attribution;
    AccountSdk::AnswerSink answerSink;
};

Pieces& pieces() {
    static Pieces p;
    return p;
}

}  // namespace

// These pointers carry no ownership: replacing or resetting a piece can destroy the object behind
// them, so fetch them at each use and don't store them.
AccountSdk* ServicePlatform::account() { return pieces().account.get(); }
SocialNetworkSdk* ServicePlatform::social() { return pieces().social.get(); }
StoreLibrary* ServicePlatform::store() { return pieces().store.get(); }
GamesSignInSdk* ServicePlatform::gamesSignIn() { return pieces().games.get(); }
OfferWallSdk* ServicePlatform::offerWall() { return pieces().offerWall.get(); }
AttributionSdk* ServicePlatform::attribution() { return pieces().attribution.get(); }

void ServicePlatform::SetAccount(std::shared_ptr<AccountSdk> sdk) { pieces().account = std::move(sdk); }
void ServicePlatform::SetSocial(std::shared_ptr<SocialNetworkSdk> sdk) { pieces().social = std::move(sdk); }
void ServicePlatform::SetStore(std::shared_ptr<StoreLibrary> store) { pieces().store = std::move(store); }
void ServicePlatform::SetGamesSignIn(std::shared_ptr<GamesSignInSdk> sdk) { pieces().games = std::move(sdk); }
void ServicePlatform::SetOfferWall(std::shared_ptr<OfferWallSdk> sdk) { pieces().offerWall = std::move(sdk); }
void ServicePlatform::SetAttribution(std::shared_ptr<AttributionSdk> sdk) { pieces().attribution = std::move(sdk); }

// Assigning a fresh struct also clears the answer sink; an answer still queued then is dropped
// when its turn comes.
void ServicePlatform::Reset() { pieces() = Pieces{}; }

void AccountSdk::SetAnswerSink(AnswerSink sink) { pieces().answerSink = std::move(sink); }

void AccountSdk::Deliver(const std::string& answerMethod, const std::string& json, int afterFrames) {
    // Captures copies of both texts, since the caller's references may be gone by the time the
    // message runs.
    ServiceMessages::Post(
        [answerMethod, json] {
            // The sink is read at delivery, so one installed after Deliver was called still gets
            // the answer.
            if (auto& sink = pieces().answerSink) sink(answerMethod, json);
        },
        afterFrames);
}

}  // namespace orv
