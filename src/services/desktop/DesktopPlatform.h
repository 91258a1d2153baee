// Installs the desktop stand-ins as the service platform. A stand-in
// script (JSON, from a file or a text) sets what they answer:
//
//   {"account": [{"on": "launchActivity_GuestLogin", "answer": "loginGuestCallBack",
//                 "with": {"master_id": "m1"}, "afterFrames": 3}],
//    "social":  {"startSucceeds": true, "signIn": "token" | "cancelled" | "error" | "none" | "empty" | "declined",
//                "token": "...", "userId": "...", "profile": {...}, "profileError": "..."},
//    "store":   {"store": "GooglePlay" | "AppleAppStore", "initFailure": "StoreUnavailable" | ...,
//                "products": [{"id": "point1", "available": true}],
//                "purchases": {"point1": {"outcome": "success" | "failure" | "pending" | "duplicate",
//                              "orderId": "...", "failure": "CancelledByPlayer", "withoutOrderId": false}}},
//    "gamesSignIn": {"authenticates": true}}
//
// "with" may be an object (sent as its JSON text) or a text sent as is.
#pragma once

#include <memory>
#include <string>

namespace orv {

class DesktopAccountSdk;
class DesktopSocialSdk;
class DesktopStore;
class DesktopGamesSignIn;
class DesktopOfferWall;
class DesktopAttribution;

struct DesktopPlatform {
    std::shared_ptr<DesktopAccountSdk> account;
    std::shared_ptr<DesktopSocialSdk> social;
    std::shared_ptr<DesktopStore> store;
    std::shared_ptr<DesktopGamesSignIn> gamesSignIn;
    std::shared_ptr<DesktopOfferWall> offerWall;
    std::shared_ptr<DesktopAttribution> attribution;

    // Fresh stand-ins, installed in ServicePlatform.
    static DesktopPlatform Install();
    // The same, set up by the script text; a malformed script throws
    // std::runtime_error naming the problem.
    static DesktopPlatform InstallScript(const std::string& scriptJson);
    // Reads the script file; a missing or unreadable file throws.
    static DesktopPlatform InstallScriptFile(const std::string& path);
};

}  // namespace orv
