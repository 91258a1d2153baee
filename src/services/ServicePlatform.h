// The platform pieces the services use, one of each kind. Something
// installs them at start (the desktop stand-ins on this machine,
// DesktopPlatform::Install); until then each getter gives null.
#pragma once

#include <memory>

namespace orv {

class AccountSdk;
class SocialNetworkSdk;
class StoreLibrary;
class GamesSignInSdk;
class OfferWallSdk;
class AttributionSdk;

class ServicePlatform {
public:
    static AccountSdk* account();
    static SocialNetworkSdk* social();
    static StoreLibrary* store();
    static GamesSignInSdk* gamesSignIn();
    static OfferWallSdk* offerWall();
    static AttributionSdk* attribution();

    static void SetAccount(std::shared_ptr<AccountSdk> sdk);
    static void SetSocial(std::shared_ptr<SocialNetworkSdk> sdk);
    static void SetStore(std::shared_ptr<StoreLibrary> store);
    static void SetGamesSignIn(std::shared_ptr<GamesSignInSdk> sdk);
    static void SetOfferWall(std::shared_ptr<OfferWallSdk> sdk);
    static void SetAttribution(std::shared_ptr<AttributionSdk> sdk);
    // Drops every piece (test fixtures).
    static void Reset();
};

}  // namespace orv
