// The social network's SDK: start-up, sign-in with read permissions, the
// current access token and one profile query. Every completion runs on the
// main thread, after the call that asked for it has returned.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct SocialSignInResult {
    std::string error;      // non-empty: the SDK reported an error
    bool cancelled = false;
    std::string rawResult;  // the SDK's raw answer text
};

struct SocialProfileAnswer {
    std::string error;     // non-empty: the query failed
    std::string jsonText;  // the profile as JSON
};

struct SocialAccessToken {
    std::string tokenText;
    std::string userId;
    std::vector<std::string> permissions;
};

class SocialNetworkSdk {
public:
    virtual ~SocialNetworkSdk() = default;
    virtual bool IsReady() const = 0;
    // Starts the SDK; `done` runs once it has finished (IsReady tells how).
    // `covered(true)` while the SDK's screens cover the game, false after.
    virtual void Start(std::function<void()> done, std::function<void(bool covered)> covered) = 0;
    virtual void ReportAppActive() = 0;
    virtual bool IsSignedIn() const = 0;
    // The result is empty when the SDK gave none.
    virtual void SignIn(const std::vector<std::string>& readPermissions,
                        std::function<void(std::optional<SocialSignInResult>)> done) = 0;
    virtual void SignOut() = 0;
    // Empty when nobody is signed in.
    virtual std::optional<SocialAccessToken> CurrentToken() const = 0;
    // GET of a graph path such as "/me?fields=name".
    virtual void QueryProfile(const std::string& path, std::function<void(SocialProfileAnswer)> done) = 0;
};

}  // namespace orv
