// Facebook login for the scripts, over the social network's SDK. The login
// result reaches the callback as one text: "" on success (the scripts then
// read accessToken and userId), otherwise a reason.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orv {

struct OrvFacebook {
    using Callback = std::function<void(const std::string& result)>;

    static bool isInitialized();
    static bool isLoggedIn();
    static std::string accessToken();
    static std::string userId();
    static void Init();
    static void Login(Callback callback, std::vector<std::string> permissions);
    static void DoLogin(Callback callback, std::vector<std::string> permissions);
    static void Logout();
};

}  // namespace orv
