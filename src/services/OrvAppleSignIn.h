// Sign in with Apple for the scripts; inert on Android apart from the token
// exchange, whose answer is "<id>&<token>". The token request (mWebGet) is
// not built here: whoever knows the address sets it before GetOAuthToken.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Routine.h"

namespace engine {
class WebRequest;
}

namespace orv {

struct OrvAppleSignIn {
    using Callback = std::function<void(const std::string& error)>;
    static constexpr const char* AppleUserIdKey = "AppleUserId";
    static constexpr float WAIT_FOR_SECONDS_GET_TOKEN = 2.0f;

    static bool mIsLoggedIn;
    static std::string mId, mToken, tempcode;
    static std::shared_ptr<engine::WebRequest> mWebGet;

    static bool IsLoggedIn() { return mIsLoggedIn; }
    static const std::string& Id() { return mId; }
    static const std::string& Token() { return mToken; }
    static void Login(const Callback& callback);
    static void Init() {}
    static void ExecuteCallbacks() {}
    static engine::Routine SendOAuthLogin(Callback callback);
    static engine::Routine GetOAuthToken(Callback callback);
    // Reads an answer "<id>&<token>": true (and the state set) for exactly
    // two parts, the first not empty and the second not "0".
    static bool TakeTokenAnswer(const std::string& answer);
    static void Reset();
};

}  // namespace orv
