/*
 * Turns the buttons of a login panel into calls on VantorSDK, and runs the Facebook login as a
 * chain of asynchronous steps: sign-in, profile query, then an array of thirteen texts handed to
 * VantorSDK. The other login handlers hide the panel before they call the SDK; the Facebook one
 * hides it only once the sign-in is confirmed, and logout shows it again. The SDK pointers are
 * looked up afresh at each step, because the answers arrive after the call that asked for them has
 * returned.
 */
#include "services/QuilloIDController.h"

#include <array>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "services/GuestClass.h"
#include "services/ServicePlatform.h"
#include "services/ServiceSettings.h"
#include "services/SocialNetworkSdk.h"
#include "services/VantorData.h"
#include "services/VantorSDK.h"

namespace orv {

QuilloIDController* QuilloIDController::instant = nullptr;

namespace {

void SetGameSpeed(double speed) {
    if (auto* e = engine::Engine::Current()) e->time().SetTimeScale(speed);
}

// Null after logging the error, so each caller tests the result before using it.
VantorSDK* Sdk() {
    if (!VantorSDK::instant) engine::Debug::LogError("QuilloIDController: no VantorSDK");
    return VantorSDK::instant;
}

}  // namespace

QuilloIDController::QuilloIDController() { instant = this; }

QuilloIDController::~QuilloIDController() {
    // A newer controller may have registered itself since; destroying the older one must then
    // leave the newer registration in place.
    if (instant == this) instant = nullptr;
}

void QuilloIDController::Awake() {
    auto* social = ServicePlatform::social();
    if (!social) return;
    // An SDK that is already running only gets the activity report; it is not started a second
    // time.
    if (social->IsReady()) {
        social->ReportAppActive();
        return;
    }
    social->Start(
        [] {
            // Asked for again instead of captured: the installed SDK can be replaced or dropped
            // between the start and this answer.
            auto* sdk = ServicePlatform::social();
            if (sdk && sdk->IsReady()) sdk->ReportAppActive();
            else engine::Debug::Log("Couldn't Initialized Facebook!");
        },
        [](bool covered) { SetGameSpeed(covered ? 0 : 1); });
}

void QuilloIDController::Start() {
    if (!VantorData::isLogin) {
        f_openPanel();
    } else {
        autoLogin();
    }
}

engine::GameObject* QuilloIDController::viewPanel() const {
    auto* popup = popupObj.Get();
    // An object at the top of the hierarchy has no parent, and so no sibling to search for.
    if (!popup || !popup->transform()->parent()) return nullptr;
    auto* panel = popup->transform()->parent()->Find("ViewPanel");
    return panel ? panel->gameObject() : nullptr;
}

void QuilloIDController::setQuilloIDVisible(bool visible) {
    if (auto* panel = viewPanel()) panel->SetActive(visible);
}

void QuilloIDController::showPopupWithText(const std::string& text) {
    if (auto* t = popupText.Get()) t->SetText(text);
    if (auto* p = popupObj.Get()) p->SetActive(true);
}

void QuilloIDController::touchPopupButton() {
    if (auto* p = popupObj.Get()) p->SetActive(false);
}

void QuilloIDController::touchLogin() {
    f_closePanel();
    if (auto* sdk = Sdk()) sdk->f_OnClickLogin();
}

void QuilloIDController::touchGuest() {
    f_closePanel();
    if (auto* sdk = Sdk()) sdk->f_GuestLogin();
}

void QuilloIDController::touchGoogleLogin() {
    f_closePanel();
    if (auto* sdk = Sdk()) sdk->f_CallGoogleSignin();
}

void QuilloIDController::autoLogin() {
    f_closePanel();
    if (auto* sdk = Sdk()) sdk->f_AutoLogin();
}

void QuilloIDController::logout() {
    // The panel opens below even when there is no SDK to log out of.
    if (auto* sdk = Sdk()) sdk->f_OnClickLogout();
    f_openPanel();
}

void QuilloIDController::touchFacebookLogin() {
    auto* social = ServicePlatform::social();
    if (!social) {
        engine::Debug::LogError("QuilloIDController: no social network SDK");
        return;
    }
    // The callbacks hold a Ref and not `this`, and test Get() when they run, so an answer that
    // comes after the controller is gone is dropped.
    engine::Ref<QuilloIDController> self(this);
    social->SignIn({"public_profile", "email"}, [self](std::optional<SocialSignInResult>) {
        auto* me = self.Get();
        auto* sdk = ServicePlatform::social();
        if (!me || !sdk) return;
        // The callback's own result is ignored and the SDK's state decides, so a cancelled, failed
        // or empty answer ends here alike if nobody is signed in.
        if (!sdk->IsSignedIn()) {
            me->f_openPanel();
            engine::Debug::Log("Facoobook is not Logged In");
            return;
        }
        me->f_closePanel();
        if (auto token = sdk->CurrentToken()) {
            std::string granted;
            // The separator goes before every entry but the first: "public_profile" and "email"
            // give "public_profile, email".
            for (const auto& p : token->permissions) granted += (granted.empty() ? "" : ", ") + p;
            engine::Debug::Log("Facebook granted permissions : " + granted);
        }
        sdk->QueryProfile("/me?fields=name,first_name,last_name,email", [self](SocialProfileAnswer answer) {
            if (auto* c = self.Get()) c->OnFacebookProfile(answer.error, answer.jsonText);
        });
    });
}

std::vector<std::string> QuilloIDController::FacebookArguments(const std::string& profileJson, const std::string& token,
                                                               const std::string& ipAddress) {
    // With exceptions turned off, bad JSON gives a discarded value; that, or an array or plain
    // text, becomes an empty object, so the lookups below find nothing and do not throw.
    auto profile = nlohmann::json::parse(profileJson, nullptr, false);
    if (!profile.is_object()) profile = nlohmann::json::object();
    // A missing or null field gives "", a string comes without its quotes, and any other value as
    // its JSON text, so the number 42 gives "42".
    auto text = [&](const char* key) {
        auto it = profile.find(key);
        if (it == profile.end() || it->is_null()) return std::string();
        return it->is_string() ? it->get<std::string>() : it->dump();
    };
    const std::string id = text("id");
    // Only an absent field gives the fallback sentence; an "email" that is present but null gives
    // "".
    f_nemail = profile.contains("email") ? text("email") : "no granted email permissions";
    const std::string link = ServiceSettings::Current().profileAddressPrefix + id;
    // The positions matter: id is at 0, the e-mail at 8 and the IP address at 12, and the empty
    // texts hold their places. OnFacebookProfile relies on there being thirteen entries.
    return {id, token, text("name"), text("first_name"), text("last_name"), link, "", "", f_nemail, "7", "OT", "True",
            ipAddress};
}

void QuilloIDController::OnFacebookProfile(const std::string& error, const std::string& json) {
    if (!error.empty()) {
        engine::Debug::Log("Facebook Error Result : " + error);
        showPopupWithText(error);
        return;
    }
    auto* social = ServicePlatform::social();
    // The token is read again here and may be gone by now; an empty text then takes its place, as
    // it does for a missing IPv4 address.
    const auto token = social ? social->CurrentToken() : std::nullopt;
    auto args = FacebookArguments(json, token ? token->tokenText : std::string(), GetIP(ADDRESSFAM::IPv4).value_or(""));
    std::array<std::string, 13> facebook;
    // Indexes args without a bounds check, so a change to the list in FacebookArguments must keep
    // this array's size in step.
    for (std::size_t i = 0; i < facebook.size(); ++i) facebook[i] = std::move(args[i]);
    if (auto* sdk = Sdk()) sdk->f_OnClickFacebookLogin(std::move(facebook));
}

}  // namespace orv
