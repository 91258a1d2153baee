/*
 * Plays a social network by script: each request is recorded at once, while its answer is posted
 * as a message. The outcome settings are read when that message runs, not when the call is made,
 * so a change in between still shapes the answer. The messages hold a bare this, so the object has
 * to outlive them.
 */
#include "services/desktop/DesktopSocialSdk.h"

#include "services/ServiceMessages.h"

namespace orv {

void DesktopSocialSdk::Start(std::function<void()> done, std::function<void(bool covered)> covered) {
    ++starts;
    covered_ = std::move(covered);
    ServiceMessages::Post(
        [this, done = std::move(done)] {
            ready_ = startSucceeds;
            if (done) done();
        },
        afterFrames);
}

void DesktopSocialSdk::SignIn(const std::vector<std::string>& readPermissions,
                              std::function<void(std::optional<SocialSignInResult>)> done) {
    lastPermissions = readPermissions;
    ServiceMessages::Post(
        [this, done = std::move(done)] {
            std::optional<SocialSignInResult> result = SocialSignInResult{};
            // Every attempt drops the earlier sign-in first, so a cancelled or failed one leaves
            // CurrentToken empty even if a token was there before.
            signedIn_ = false;
            switch (signInOutcome) {
                case SignInOutcome::Token:
                    signedIn_ = true;
                    result->rawResult = R"({"access_token":")" + token + "\"}";
                    break;
                case SignInOutcome::Cancelled: result->cancelled = true; break;
                case SignInOutcome::Error: result->error = errorText; break;
                // NoResult hands over nullopt, while EmptyResult hands over a default-constructed
                // result; the two reach the caller as different cases.
                case SignInOutcome::NoResult: result.reset(); break;
                case SignInOutcome::EmptyResult: break;
                case SignInOutcome::Declined: result->rawResult = "{}"; break;
            }
            if (done) done(std::move(result));
        },
        afterFrames);
}

std::optional<SocialAccessToken> DesktopSocialSdk::CurrentToken() const {
    if (!signedIn_) return std::nullopt;
    return SocialAccessToken{token, userId, grantedPermissions};
}

void DesktopSocialSdk::QueryProfile(const std::string& path, std::function<void(SocialProfileAnswer)> done) {
    queriedPaths.push_back(path);
    ServiceMessages::Post(
        [this, done = std::move(done)] {
            if (done) done(SocialProfileAnswer{profileError, profileError.empty() ? profileJson : std::string()});
        },
        afterFrames);
}

}  // namespace orv
