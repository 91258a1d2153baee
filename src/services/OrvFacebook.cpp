/*
 * Wraps the SDK that ServicePlatform::social() returns, looked up anew by each operation because
 * it can be null. Login starts the SDK first when it is not ready and then continues in DoLogin,
 * which signs out, signs in and reduces the result to one text for the callback.
 */
#include "services/OrvFacebook.h"

#include "engine/Debug.h"
#include "services/ServicePlatform.h"
#include "services/SocialNetworkSdk.h"

namespace orv {

namespace {

SocialNetworkSdk* Sdk() {
    auto* sdk = ServicePlatform::social();
    if (!sdk) engine::Debug::LogError("OrvFacebook: no social network SDK");
    return sdk;
}

// The order of the checks decides the text: an error wins over a cancellation, and an empty raw
// result counts as a failure too. Only a result that passes all four gives the empty success text.
std::string ResultText(const std::optional<SocialSignInResult>& result) {
    if (!result) return "Null Response !!";
    if (!result->error.empty()) return "Error !! " + result->error;
    if (result->cancelled) return "Cancelled !!";
    if (result->rawResult.empty()) return "Empty Response !!";
    return {};
}

}  // namespace

bool OrvFacebook::isInitialized() {
    auto* sdk = ServicePlatform::social();
    return sdk && sdk->IsReady();
}

bool OrvFacebook::isLoggedIn() {
    auto* sdk = ServicePlatform::social();
    return sdk && sdk->IsSignedIn();
}

std::string OrvFacebook::accessToken() {
    auto* sdk = ServicePlatform::social();
    // With no SDK or no current token the result is an empty string, as in userId.
    auto token = sdk ? sdk->CurrentToken() : std::nullopt;
    return token ? token->tokenText : std::string();
}

std::string OrvFacebook::userId() {
    auto* sdk = ServicePlatform::social();
    auto token = sdk ? sdk->CurrentToken() : std::nullopt;
    return token ? token->userId : std::string();
}

void OrvFacebook::Init() {
    auto* sdk = Sdk();
    if (!sdk || sdk->IsReady()) return;
    sdk->Start(
        [] {
            if (auto* s = ServicePlatform::social()) s->ReportAppActive();
        },
        nullptr);
}

void OrvFacebook::Login(Callback callback, std::vector<std::string> permissions) {
    auto* sdk = Sdk();
    if (!sdk) return;
    if (sdk->IsReady()) {
        DoLogin(std::move(callback), std::move(permissions));
        return;
    }
    sdk->Start(
        [callback = std::move(callback), permissions = std::move(permissions)]() mutable {
            // This runs when the SDK reports its start, so the pointer is fetched again rather
            // than captured. The callback and permissions are moved out, which makes the lambda
            // good for one run.
            if (auto* s = ServicePlatform::social()) s->ReportAppActive();
            DoLogin(std::move(callback), std::move(permissions));
        },
        nullptr);
}

void OrvFacebook::DoLogin(Callback callback, std::vector<std::string> permissions) {
    auto* sdk = Sdk();
    if (!sdk) return;
    // Ends an existing session first, so the sign-in does not begin on top of the previous
    // account.
    sdk->SignOut();
    sdk->SignIn(permissions, [callback = std::move(callback)](std::optional<SocialSignInResult> result) {
        if (callback) callback(ResultText(result));
    });
}

void OrvFacebook::Logout() {
    if (auto* sdk = Sdk()) sdk->SignOut();
}

}  // namespace orv
