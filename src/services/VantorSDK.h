// The game's side of the publisher's account SDK: starts the SDK's
// activities (each from a routine, after one frame or 0.5 seconds) and
// receives its answers by method name. Lives across scene changes and
// registers itself as `instant` when created; loads the stored login when it
// starts. The six SDK settings are deployment settings (ServiceSettings).
#pragma once

#include <array>
#include <string>

#include "engine/Component.h"

namespace orv {

class VantorSDK : public engine::Component {
public:
    enum class e_Theme { Light = 0, Dark = 1 };
    enum class e_Server { Live = 0, Test = 1 };
    static const char* ToString(e_Theme theme) { return theme == e_Theme::Dark ? "Dark" : "Light"; }
    static const char* ToString(e_Server server) { return server == e_Server::Test ? "Test" : "Live"; }

    VantorSDK();
    ~VantorSDK() override;
    static VantorSDK* instant;

    e_Theme SelectTheme = e_Theme::Light;
    e_Server SelectServer = e_Server::Live;
    std::string md_partnerCode, md_serviceID, md_secretKey, md_sceneName;

    // Outgoing: each starts a routine that waits, then calls the SDK.
    void f_OnClickLogin();
    void f_GuestLogin();
    void f_AutoLogin();
    void f_CallGoogleSignin();
    void f_OnClickBindID();
    void f_OnClickDeleteAccount();
    void f_OnClickLogout();  // immediate
    // Facebook id, token, name, first name, last name, profile link,
    // birthday, gender, e-mail, time zone, locale, verified, IP address.
    void f_OnClickFacebookLogin(std::array<std::string, 13> facebook);

    // Answers of the SDK.
    void loginCallBack(const std::string& json);
    void loginGuestCallBack(const std::string& json);
    void loginCallBackFailure(const std::string& json);
    void bindingAccountCallback(const std::string& json);
    void bindingAccountFailureCallback(const std::string& json);
    void AppleSignInLoginCallBack(const std::string& id, const std::string& token);
    // An answer by its method name; false (and a warning) for an unknown one.
    bool ReceiveAnswer(const std::string& method, const std::string& json);

    // Tells the scripts: "Game.QuilloLoginSuccess"(isAutologin, scene).
    void f_GetScene(const std::string& scene, bool isAutologin);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine CallAfter(float seconds, std::string method, std::vector<std::string> args, bool clearGuest);
    // Partner code, service id, secret key, theme, then `middle`, then the rest.
    std::vector<std::string> Arguments(const std::string& middle, std::vector<std::string> rest) const;
};

}  // namespace orv
