/*
 * Connects the game with the account SDK in both directions. Outgoing calls collect their texts
 * with Arguments and start a routine that waits and then launches a named activity. Answers come
 * back through the sink set in Awake, which hands them to the registered instance; ReceiveAnswer
 * picks the handler by name. A login handler updates the static record in VantorData and then
 * tells the scripts through f_GetScene, while a failed login offers the choice panel again.
 */
#include "services/VantorSDK.h"

#include <stdexcept>
#include <utility>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "scripthost/LuaHelperHost.h"
#include "services/AccountSdk.h"
#include "services/GuestClass.h"
#include "services/LogRedaction.h"
#include "services/QuilloIDController.h"
#include "services/ServicePlatform.h"
#include "services/ServiceSettings.h"
#include "services/VantorData.h"

namespace orv {

VantorSDK* VantorSDK::instant = nullptr;

namespace {

// Does nothing while no panel controller is registered.
void ShowChoicePanel(bool visible) {
    if (auto* c = QuilloIDController::instant) c->setQuilloIDVisible(visible);
}

}  // namespace

// The theme and server texts must match exactly: anything but "Dark" gives Light, and anything but
// "Test", even "test", gives Live.
VantorSDK::VantorSDK() {
    instant = this;
    const ServiceSettings s = ServiceSettings::Current();
    md_partnerCode = s.partnerCode;
    md_serviceID = s.serviceId;
    md_secretKey = s.secretKey;
    md_sceneName = s.sceneName;
    SelectTheme = s.theme == "Dark" ? e_Theme::Dark : e_Theme::Light;
    SelectServer = s.server == "Test" ? e_Server::Test : e_Server::Live;
}

VantorSDK::~VantorSDK() {
    // A newer instance may have taken over the registration; its pointer and its answer sink must
    // then survive this destructor.
    if (instant == this) {
        instant = nullptr;
        AccountSdk::SetAnswerSink(nullptr);
    }
}

void VantorSDK::Awake() {
    if (auto* e = engine::Engine::Current()) e->KeepAcrossSceneLoads(gameObject());
    // The sink captures nothing and looks up `instant` for every answer, so an answer that arrives
    // after the component has gone is dropped instead of reaching a dead object.
    AccountSdk::SetAnswerSink([](const std::string& method, const std::string& json) {
        if (instant) instant->ReceiveAnswer(method, json);
    });
}

// f_AutoLogin sends the record loaded here. A stored flag that is not a boolean text makes the
// load throw.
void VantorSDK::Start() { VantorData::loadLoginData(); }

void VantorSDK::OnDestroy() {
    // Answers stop here already, but `instant` stays set until the destructor runs.
    if (instant == this) AccountSdk::SetAnswerSink(nullptr);
}

// The activities take their texts by position, so the order is fixed: indexes 0 to 3 hold the
// settings, 4 holds `middle` even when it is empty, and `rest` begins at 5. For f_OnClickLogin
// that makes seven texts, with the scene at 5 and the server at 6.
std::vector<std::string> VantorSDK::Arguments(const std::string& middle, std::vector<std::string> rest) const {
    std::vector<std::string> args{md_partnerCode, md_serviceID, md_secretKey, ToString(SelectTheme), middle};
    args.insert(args.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    return args;
}

// The parameters are taken by value because the routine outlives the call that starts it;
// references would dangle after the first wait. Zero seconds still waits one frame, so the SDK is
// not called from within the caller.
engine::Routine VantorSDK::CallAfter(float seconds, std::string method, std::vector<std::string> args,
                                     bool clearGuest) {
    if (seconds > 0) co_yield engine::WaitSeconds{seconds};
    else co_yield engine::NextFrame{};
    // The guest flag is cleared only after the wait, just before the launch, and also when no SDK
    // is installed.
    if (clearGuest) VantorData::isGuest = false;
    if (auto* sdk = ServicePlatform::account()) sdk->LaunchActivity(method, args);
    else engine::Debug::LogError("VantorSDK: no account SDK for " + method);
}

void VantorSDK::f_OnClickLogin() {
    // There is no account token to send yet, so the middle text is empty. This is the one call
    // that clears the guest flag.
    StartRoutine(CallAfter(0.5f, "launchActivity_Login", Arguments("", {md_sceneName, ToString(SelectServer)}), true));
}

void VantorSDK::f_GuestLogin() {
    engine::Debug::Log("VantorSDK Guest Login");
    StartRoutine(CallAfter(0, "launchActivity_GuestLogin", Arguments("", {md_sceneName, ToString(SelectServer)}), false));
}

void VantorSDK::f_AutoLogin() {
    // Arguments runs now, not after the wait, so the record is sent as it stands at this moment.
    // Ten texts result: the token at index 4, scene and server at 5 and 6, then master_id, appKey
    // and the guest flag at 7 to 9. The flag goes out in lower case, unlike the stored "True" and
    // "False".
    StartRoutine(CallAfter(0.5f, "launchActivity_AutoLogin",
                           Arguments(VantorData::inmd, {md_sceneName, ToString(SelectServer), VantorData::master_id,
                                                        VantorData::appKey, VantorData::isGuest ? "true" : "false"}),
                           false));
}

void VantorSDK::f_CallGoogleSignin() {
    StartRoutine(CallAfter(0.5f, "launchActivity_signin", Arguments("", {md_sceneName, ToString(SelectServer)}), false));
}

void VantorSDK::f_OnClickBindID() {
    StartRoutine(
        CallAfter(0.5f, "launchActivity_BindID", Arguments(VantorData::inmd, {md_sceneName, ToString(SelectServer)}), false));
}

void VantorSDK::f_OnClickDeleteAccount() {
    // CallAfter does not fit here, because the guest check and the texts must use the record as it
    // is after the wait. A guest's request ends without a call. This activity gets master_id at
    // index 5, where the others get the scene.
    struct Local {
        static engine::Routine Run(VantorSDK* self) {
            co_yield engine::WaitSeconds{0.5f};
            if (VantorData::isGuest) co_return;
            if (auto* sdk = ServicePlatform::account())
                sdk->LaunchActivity("launchActivity_DeleteAccount",
                                    self->Arguments(VantorData::inmd, {VantorData::master_id, ToString(self->SelectServer)}));
        }
    };
    StartRoutine(Local::Run(this));
}

void VantorSDK::f_OnClickLogout() {
    auto* e = engine::Engine::Current();
    // With "glogin" stored as exactly "true", the player becomes a guest in memory: the ids stay
    // and nothing is saved.
    if (e && e->prefs().GetString("glogin") == "true") {
        VantorData::isLogin = false;
        VantorData::isGuest = true;
        return;
    }
    VantorData::getstring.clear();
    VantorData::master_id.clear();
    VantorData::user_id.clear();
    VantorData::inmd.clear();
    VantorData::appKey.clear();
    VantorData::isLogin = VantorData::isGuest = false;
    // Saving the emptied record overwrites the stored login, so the next load finds "False" and no
    // ids.
    VantorData::saveLoginData();
}

// The 13 texts follow scene and server, which makes 20 in all: the Facebook id stands at index 7
// and the IP address at 19. The array is a copy of its own, so its texts can be moved out.
void VantorSDK::f_OnClickFacebookLogin(std::array<std::string, 13> facebook) {
    std::vector<std::string> rest{md_sceneName, ToString(SelectServer)};
    rest.insert(rest.end(), std::make_move_iterator(facebook.begin()), std::make_move_iterator(facebook.end()));
    StartRoutine(CallAfter(0.5f, "launchActivity_Facebook", Arguments("", std::move(rest)), false));
}

void VantorSDK::loginCallBack(const std::string& json) {
    ShowChoicePanel(false);
    engine::Debug::Log("VantorSDK Authen API:CallBack");
    // The whole answer is checked before the record changes: a malformed
    // answer leaves the stored login as it was and offers the panel again.
    auto answer = GuestClass::FromJson(json);
    bool guest = false;
    try {
        // Throwing here sends both kinds of bad answer, one that is no object and one with an
        // unreadable guest flag, through the same handler below.
        if (!answer) throw std::invalid_argument("the answer is not a JSON object");
        guest = VantorData::ParseBooleanText(answer->isGuest, "isGuest");
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("VantorSDK loginCallBack: ") + e.what());
        ShowChoicePanel(true);
        return;
    }
    // Nothing below refuses the answer any more, so the fields are replaced together.
    VantorData::getstring = json;
    VantorData::master_id = answer->master_id;
    VantorData::user_id = answer->user_id;
    VantorData::inmd = answer->inmd;
    VantorData::appKey = answer->appKey;
    VantorData::isLogin = true;
    VantorData::isGuest = guest;
    // The record is complete and saved before the scripts hear of the login.
    VantorData::saveLoginData();
    f_GetScene(md_sceneName, false);
    engine::Debug::Log("VantorSDK Authen API:finish!");
}

// The answer only has to be a JSON object: its raw text is kept, but no ids are copied from it and
// nothing is written to the preferences. A bad answer leaves record and panel as they are.
void VantorSDK::loginGuestCallBack(const std::string& json) {
    if (!GuestClass::FromJson(json)) {
        engine::Debug::LogError("VantorSDK loginGuestCallBack: the answer is not a JSON object");
        return;
    }
    VantorData::getstring = json;
    VantorData::isLogin = VantorData::isGuest = true;
    ShowChoicePanel(false);
    f_GetScene(md_sceneName, false);
}

// The record is not touched; the player can choose a login again.
void VantorSDK::loginCallBackFailure(const std::string& json) {
    engine::Debug::Log(JsonTextField(json, "errorMessage"));
    ShowChoicePanel(true);
}

void VantorSDK::bindingAccountCallback(const std::string& json) {
    // The answer carries the account token and key, so it goes through RedactedJson before it is
    // logged.
    engine::Debug::Log("BindingAccountCallback :" + RedactedJson(json));
    auto answer = GuestClass::FromJson(json);
    if (!answer) {
        engine::Debug::LogError("VantorSDK bindingAccountCallback: the answer is not a JSON object");
        return;
    }
    VantorData::getstring = json;
    VantorData::master_id = answer->master_id;
    VantorData::user_id = answer->user_id;
    VantorData::inmd = answer->inmd;
    VantorData::appKey = answer->appKey;
    // A bound account is no longer a guest, whatever the answer's own isGuest text says. The login
    // flag stays as it was, and the scripts are not told.
    VantorData::isGuest = false;
    VantorData::saveLoginData();
}

// A failed binding changes nothing: a guest remains a guest.
void VantorSDK::bindingAccountFailureCallback(const std::string& json) {
    engine::Debug::Log(JsonTextField(json, "errorMessage"));
}

// Takes two plain texts instead of JSON and is not reachable through ReceiveAnswer. It leaves
// master_id, user_id and the raw answer text unchanged.
void VantorSDK::AppleSignInLoginCallBack(const std::string& id, const std::string& token) {
    VantorData::inmd = id;
    VantorData::appKey = token;
    VantorData::isLogin = true;
    VantorData::isGuest = false;
    VantorData::saveLoginData();
    f_GetScene(md_sceneName, false);
}

// Names must match exactly. True means only that a handler was found; the handler may still have
// refused the JSON.
bool VantorSDK::ReceiveAnswer(const std::string& method, const std::string& json) {
    if (method == "loginCallBack") loginCallBack(json);
    else if (method == "loginGuestCallBack") loginGuestCallBack(json);
    else if (method == "loginCallBackFailure") loginCallBackFailure(json);
    else if (method == "bindingAccountCallback") bindingAccountCallback(json);
    else if (method == "bindingAccountFailureCallback") bindingAccountFailureCallback(json);
    else {
        engine::Debug::LogWarning("VantorSDK: unknown answer method " + method);
        return false;
    }
    return true;
}

void VantorSDK::f_GetScene(const std::string& scene, bool isAutologin) {
    engine::Debug::Log("Launch Game scene : " + scene);
    // Without a registered script host the login is only logged. The flag comes before the scene
    // in the argument list.
    if (auto* host = ScriptHostLink::Registered()) host->CallByName("Game.QuilloLoginSuccess", {isAutologin, scene});
}

}  // namespace orv
