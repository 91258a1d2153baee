// The login components for the scripts and the login panel's buttons:
// VantorData's record (read-only), VantorSDK's operations and answers,
// QuilloIDController's button entries.
#include "engine/Component.h"
#include "engine/ComponentTypes_lua.h"
#include "luabind/State.h"
#include "services/QuilloIDController.h"
#include "services/Services_lua.h"
#include "services/VantorData.h"
#include "services/VantorSDK.h"

namespace orv {

namespace {

bool ComponentRegistered(luabind::State& lua) {
    return luabind::detail::GetCore(lua.L()).Find(luabind::detail::typeIndex<engine::Component>) != nullptr;
}

}  // namespace

void RegisterLoginComponents(luabind::State& lua) {
    const bool components = ComponentRegistered(lua);
    auto data = lua.Class<VantorData>("VantorData");
    if (components) data.Inherits<engine::Component>();
    data
        /// @lua VantorData.instant -- the login record component, or nil
        .StaticReadOnly("instant", [] { return VantorData::instant; })
        /// @lua VantorData.isLogin, VantorData.isGuest, VantorData.isUserLogout -- read-only flags of the login
        .StaticReadOnly("isLogin", [] { return VantorData::isLogin; })
        .StaticReadOnly("isGuest", [] { return VantorData::isGuest; })
        .StaticReadOnly("isUserLogout", [] { return VantorData::isUserLogout; })
        /// @lua VantorData.master_id, VantorData.user_id -- read-only ids of the login
        .StaticReadOnly("master_id", [] { return VantorData::master_id; })
        .StaticReadOnly("user_id", [] { return VantorData::user_id; })
        /// @lua VantorData:f_GetData(msg) -- keeps msg as the last answer text
        .Method("f_GetData", [](VantorData& self, const std::string& msg) { self.f_GetData(msg); });

    auto sdk = lua.Class<VantorSDK>("VantorSDK");
    if (components) sdk.Inherits<engine::Component>();
    sdk
        /// @lua VantorSDK.instant -- the account SDK component, or nil
        .StaticReadOnly("instant", [] { return VantorSDK::instant; })
        /// @lua VantorSDK:f_OnClickLogin(), VantorSDK:f_GuestLogin(), VantorSDK:f_AutoLogin(), VantorSDK:f_CallGoogleSignin(), VantorSDK:f_OnClickBindID(), VantorSDK:f_OnClickDeleteAccount(), VantorSDK:f_OnClickLogout()
        /// Calls into the account SDK (after one frame or 0.5 s; the logout at once).
        .Method("f_OnClickLogin", [](VantorSDK& s) { s.f_OnClickLogin(); })
        .Method("f_GuestLogin", [](VantorSDK& s) { s.f_GuestLogin(); })
        .Method("f_AutoLogin", [](VantorSDK& s) { s.f_AutoLogin(); })
        .Method("f_CallGoogleSignin", [](VantorSDK& s) { s.f_CallGoogleSignin(); })
        .Method("f_OnClickBindID", [](VantorSDK& s) { s.f_OnClickBindID(); })
        .Method("f_OnClickDeleteAccount", [](VantorSDK& s) { s.f_OnClickDeleteAccount(); })
        .Method("f_OnClickLogout", [](VantorSDK& s) { s.f_OnClickLogout(); })
        /// @lua VantorSDK:loginCallBack(json), VantorSDK:loginGuestCallBack(json), VantorSDK:loginCallBackFailure(json), VantorSDK:bindingAccountCallback(json), VantorSDK:bindingAccountFailureCallback(json)
        /// The account SDK's answers.
        .Method("loginCallBack", [](VantorSDK& s, const std::string& j) { s.loginCallBack(j); })
        .Method("loginGuestCallBack", [](VantorSDK& s, const std::string& j) { s.loginGuestCallBack(j); })
        .Method("loginCallBackFailure", [](VantorSDK& s, const std::string& j) { s.loginCallBackFailure(j); })
        .Method("bindingAccountCallback", [](VantorSDK& s, const std::string& j) { s.bindingAccountCallback(j); })
        .Method("bindingAccountFailureCallback",
                [](VantorSDK& s, const std::string& j) { s.bindingAccountFailureCallback(j); })
        /// @lua VantorSDK:AppleSignInLoginCallBack(id, token) -- opens a full login from an Apple sign-in
        .Method("AppleSignInLoginCallBack",
                [](VantorSDK& s, const std::string& id, const std::string& token) { s.AppleSignInLoginCallBack(id, token); })
        /// @lua VantorSDK.md_sceneName -- read-only: the scene handed to the SDK and the scripts
        .ReadOnly("md_sceneName", [](const VantorSDK& s) { return s.md_sceneName; });

    auto panel = lua.Class<QuilloIDController>("QuilloIDController");
    if (components) panel.Inherits<engine::Component>();
    panel
        /// @lua QuilloIDController.instant -- the login panel controller, or nil
        .StaticReadOnly("instant", [] { return QuilloIDController::instant; })
        /// @lua QuilloIDController:touchLogin(), QuilloIDController:touchGuest(), QuilloIDController:touchFacebookLogin(), QuilloIDController:touchGoogleLogin(), QuilloIDController:touchPopupButton()
        /// The login panel's buttons.
        .Method("touchLogin", [](QuilloIDController& c) { c.touchLogin(); })
        .Method("touchGuest", [](QuilloIDController& c) { c.touchGuest(); })
        .Method("touchFacebookLogin", [](QuilloIDController& c) { c.touchFacebookLogin(); })
        .Method("touchGoogleLogin", [](QuilloIDController& c) { c.touchGoogleLogin(); })
        .Method("touchPopupButton", [](QuilloIDController& c) { c.touchPopupButton(); })
        /// @lua QuilloIDController:autoLogin(), QuilloIDController:logout(), QuilloIDController:f_openPanel(), QuilloIDController:f_closePanel()
        .Method("autoLogin", [](QuilloIDController& c) { c.autoLogin(); })
        .Method("logout", [](QuilloIDController& c) { c.logout(); })
        .Method("f_openPanel", [](QuilloIDController& c) { c.f_openPanel(); })
        .Method("f_closePanel", [](QuilloIDController& c) { c.f_closePanel(); })
        /// @lua QuilloIDController:setQuilloIDVisible(visible), QuilloIDController:showPopupWithText(text)
        .Method("setQuilloIDVisible", [](QuilloIDController& c, bool v) { c.setQuilloIDVisible(v); })
        .Method("showPopupWithText", [](QuilloIDController& c, const std::string& t) { c.showPopupWithText(t); })
        /// @lua QuilloIDController.f_nemail -- read-only: the e-mail address of the last Facebook answer
        .ReadOnly("f_nemail", [](const QuilloIDController& c) { return c.f_nemail; });

    // By name, as scripts add and find them: go:AddComponent("VantorSDK").
    engine::luatypes::Add<VantorData>("VantorData");
    engine::luatypes::Add<VantorSDK>("VantorSDK");
    engine::luatypes::Add<QuilloIDController>("QuilloIDController");
}

}  // namespace orv
