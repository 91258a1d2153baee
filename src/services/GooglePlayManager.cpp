/*
 * Signs the player in through the platform's games SDK and answers questions about the result. No
 * state is kept here: each function asks ServicePlatform for the SDK again. Login configures and
 * then authenticates, while DoLogin only authenticates and so relies on an earlier Init or Login.
 */
#include "services/GooglePlayManager.h"

#include "engine/Debug.h"
#include "services/GamesSignInSdk.h"
#include "services/LogRedaction.h"
#include "services/ServicePlatform.h"

namespace orv {

namespace {

GamesSignInSdk* Sdk() {
    auto* sdk = ServicePlatform::gamesSignIn();
    if (!sdk) engine::Debug::LogError("GooglePlayManager: no games sign-in SDK");
    return sdk;
}

}  // namespace

void GooglePlayManager::Init() {
    auto* sdk = Sdk();
    if (!sdk) return;
    // Requests the id token and the server authorisation code, without a forced refresh;
    // accessToken later reads that code. The configuration has to be in place before Activate.
    sdk->Configure(true, true, false);
    sdk->SetDebugLog(true);
    sdk->Activate();
}

void GooglePlayManager::Login(Callback callback) {
    Init();
    Authenticating(std::move(callback));
}

void GooglePlayManager::DoLogin(Callback callback) { Authenticating(std::move(callback)); }

// With no SDK the error is logged and the callback is not run.
void GooglePlayManager::Authenticating(Callback callback) {
    auto* sdk = Sdk();
    if (!sdk) return;
    sdk->Authenticate([callback = std::move(callback)](bool success) {
        // Looked up again because the completion may run later, when the SDK pointer from the
        // start of the call could be out of date.
        auto* s = ServicePlatform::gamesSignIn();
        if (success && s) {
            engine::Debug::Log("Authentication success : " + s->UserName());
            engine::Debug::Log(s->UserId());
            // The server authorisation code is a credential: not logged.
            engine::Debug::Log(std::string(kHiddenText));
        } else {
            engine::Debug::Log("Authentication failed");
        }
        if (callback) callback(success);
    });
}

// Asks ServicePlatform directly and not through Sdk(), so frequent checks without an SDK give
// false and do not fill the log with errors.
bool GooglePlayManager::Authenticated() {
    auto* sdk = ServicePlatform::gamesSignIn();
    return sdk && sdk->IsAuthenticated();
}

std::string GooglePlayManager::userId() {
    auto* sdk = ServicePlatform::gamesSignIn();
    return sdk ? sdk->UserId() : std::string();
}

std::string GooglePlayManager::accessToken() {
    auto* sdk = ServicePlatform::gamesSignIn();
    return sdk ? sdk->ServerAuthCode() : std::string();
}

void GooglePlayManager::SignOut() {
    if (auto* sdk = Sdk()) sdk->SignOut();
}

}  // namespace orv
