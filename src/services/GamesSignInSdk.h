// The games service sign-in of the phone's store (player id, name and a
// server authorisation code). Completions run on the main thread.
#pragma once

#include <functional>
#include <string>

namespace orv {

class GamesSignInSdk {
public:
    virtual ~GamesSignInSdk() = default;
    virtual void Configure(bool requestIdToken, bool requestServerAuthCode, bool forceRefresh) = 0;
    virtual void SetDebugLog(bool enabled) = 0;
    // Makes it the device's social platform.
    virtual void Activate() = 0;
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual std::string UserName() const = 0;
    virtual std::string UserId() const = 0;
    virtual std::string ServerAuthCode() const = 0;
    virtual void SignOut() = 0;
};

}  // namespace orv
