// Desktop stand-in of the social network's SDK. What it answers is set by
// the test or the stand-in script; every answer arrives as a main-thread
// message `afterFrames` frames later.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/SocialNetworkSdk.h"

namespace orv {

class DesktopSocialSdk final : public SocialNetworkSdk {
public:
    enum class SignInOutcome { Token, Cancelled, Error, NoResult, EmptyResult, Declined };

    // Settings of the stand-in.
    bool startSucceeds = true;
    SignInOutcome signInOutcome = SignInOutcome::Token;
    std::string token = "stand-in-social-token", userId = "10001", errorText = "stand-in error";
    std::vector<std::string> grantedPermissions{"public_profile", "email"};
    std::string profileJson = R"({"id":"10001","name":"Stand In","first_name":"Stand","last_name":"In","email":"stand.in@example.org"})";
    std::string profileError;
    int afterFrames = 1;

    bool IsReady() const override { return ready_; }
    void Start(std::function<void()> done, std::function<void(bool covered)> covered) override;
    void ReportAppActive() override { ++activations; }
    bool IsSignedIn() const override { return signedIn_; }
    void SignIn(const std::vector<std::string>& readPermissions,
                std::function<void(std::optional<SocialSignInResult>)> done) override;
    void SignOut() override { signedIn_ = false; ++signOuts; }
    std::optional<SocialAccessToken> CurrentToken() const override;
    void QueryProfile(const std::string& path, std::function<void(SocialProfileAnswer)> done) override;

    // What happened, for tests.
    int activations = 0, signOuts = 0, starts = 0;
    std::vector<std::string> lastPermissions, queriedPaths;
    // Shows or hides the SDK's screens (the covered notice).
    void Cover(bool covered) {
        if (covered_) covered_(covered);
    }

private:
    bool ready_ = false, signedIn_ = false;
    std::function<void(bool)> covered_;
};

}  // namespace orv
