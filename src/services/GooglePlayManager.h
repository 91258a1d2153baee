// The games service sign-in for the scripts.
#pragma once

#include <functional>
#include <string>

namespace orv {

struct GooglePlayManager {
    using Callback = std::function<void(bool success)>;

    static void Init();
    static void Login(Callback callback);
    static void DoLogin(Callback callback);
    static void Authenticating(Callback callback);
    static bool Authenticated();
    static std::string userId();
    // The server authorisation code.
    static std::string accessToken();
    static void SignOut();
};

}  // namespace orv
