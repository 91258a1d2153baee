// The login flows end to end: the login scene's objects, the stand-in
// account SDK answering through the engine's messages, and the scripts
// calling LuaHelper and receiving "Game.QuilloLoginSuccess".
#include "ServicesFixture.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "services/LoginScene.h"
#include "services/QuilloIDController.h"
#include "services/VantorSDK.h"

namespace services_tests {
namespace {

using Args = std::vector<std::string>;

// Base of the login tests. A test programs the account SDK's answers, opens the scene, touches a
// button through the controller or Lua and then advances frames. The outcome is read from four
// sides: the recorded SDK calls, the stored preferences, the calls the scripts received and the
// log.
class LoginTest : public ServicesTest {
protected:
    // Builds the login scene and runs its first frame (the components start).
    orv::QuilloIDController* Open() {
        // The pointer is kept because PanelShown reads it, so Open has to run before PanelShown.
        controller = orv::CreateLoginObjects();
        Frames(1);
        return controller;
    }
    bool PanelShown() { return controller->viewPanel()->activeSelf(); }
    // Writes a complete login into the preferences. It has to run before Open, since the stored
    // login is loaded while the scene starts. The flags are texts, "True" and "False", not
    // booleans.
    void StoreFullLogin() {
        prefs().SetString("QBSDKMaster_id", "M-77");
        prefs().SetString("QBSDKInmd", "INMD-TOKEN-77");
        prefs().SetString("QBSDKAppKey", "APPKEY-77");
        prefs().SetString("QBSDKUserID", "U-77");
        prefs().SetString("QBSDKIsLogin", "True");
        prefs().SetString("QBSDKIsGuest", "False");
    }
    // Checks the method name as well as handing back the arguments, because several SDK methods
    // take the same argument list and a match on the arguments alone would not tell them apart.
    const Args& LastArgs(const std::string& method) {
        EXPECT_FALSE(sdkCalls().empty());
        EXPECT_EQ(sdkCalls().back().method, method);
        return sdkCalls().back().args;
    }
    orv::QuilloIDController* controller = nullptr;
};

TEST_F(LoginTest, FirstStartShowsThePanelAndSendsNothing) {
    Open();
    // Twenty frames is far more than the six after which a stored login is sent in the next test,
    // so the empty call list does not come from looking too early.
    Frames(20);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(sdkCalls().empty());
    EXPECT_EQ(Lua("LuaHelper.IsTHLogin()"), "false");
    EXPECT_EQ(ScriptCalls(), "");
}

TEST_F(LoginTest, StoredFullLoginHidesThePanelAndLogsInAutomatically) {
    StoreFullLogin();
    Open();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "VantorSDK - Normal Load Login Data"));
    Frames(4);  // less than 0.5 s
    EXPECT_TRUE(sdkCalls().empty());
    // The automatic login is delayed: nothing is sent four frames after opening, and the call is
    // there after six.
    Frames(2);
    // The stored token takes the fifth place, which is empty in a fresh login. The master id, the
    // app key and the guest flag follow the seven usual arguments, and the stored "False" is sent
    // as lower-case "false".
    EXPECT_EQ(LastArgs("launchActivity_AutoLogin"),
              (Args{"PARTNER1", "SERVICE1", kSecretKey, "Dark", "INMD-TOKEN-77", "TH_02", "Test", "M-77", "APPKEY-77",
                    "false"}));
}

TEST_F(LoginTest, NonBooleanStoredFlagIsAnErrorAndLeavesTheLoginClosed) {
    StoreFullLogin();
    // Only this one value is spoiled. The rest of the record is complete, yet none of it may open
    // the login: the error is logged as an exception, the scene still comes up and the panel stays
    // available.
    prefs().SetString("QBSDKIsLogin", "yes");
    Open();
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Exception, "QBSDKIsLogin is not a boolean text"));
    EXPECT_FALSE(log.Contains(engine::LogType::Log, "VantorSDK - Normal Load Login Data"));
    EXPECT_EQ(Lua("LuaHelper.IsTHLogin()"), "false");
    EXPECT_TRUE(PanelShown());
}

TEST_F(LoginTest, GuestLoginThroughTheStandInTellsTheScriptsAndStoresNothing) {
    // The last argument delays the answer by three frames. The call goes out in the first frame
    // below, two more frames bring nothing, and the next one delivers the answer.
    platform.account->Answer("launchActivity_GuestLogin", "loginGuestCallBack", R"({"master_id":"G1"})", 3);
    Open();
    lua.DoString("QuilloIDController.instant:touchGuest()");
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "VantorSDK Guest Login"));
    EXPECT_TRUE(sdkCalls().empty());  // one frame first
    Frames(1);
    EXPECT_EQ(LastArgs("launchActivity_GuestLogin"),
              (Args{"PARTNER1", "SERVICE1", kSecretKey, "Dark", "", "TH_02", "Test"}));
    Frames(2);
    EXPECT_EQ(ScriptCalls(), "");
    Frames(1);
    EXPECT_EQ(ScriptCalls(), "false,TH_02,");  // told, with nothing stored
    EXPECT_EQ(Lua("LuaHelper.IsTHGuest()"), "true");
    // The answer carried the master id G1, but a guest login does not take it over, so the scripts
    // read an empty text.
    EXPECT_EQ(Lua("LuaHelper.GetQuilloDataMasterId()"), "");
    EXPECT_FALSE(prefs().HasKey("QBSDKIsLogin"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Launch Game scene : TH_02"));
}

TEST_F(LoginTest, FullLoginAnswerIsSavedBeforeTheScriptsAreTold) {
    platform.account->Answer("launchActivity_Login", "loginCallBack",
                             R"({"master_id":"M1","user_id":"U1","inmd":"TOKEN-1","appKey":"KEY-1","isGuest":"false"})");
    Open();
    lua.DoString("QuilloIDController.instant:touchLogin()");
    // The call is made within these seven frames, and its answer has been handled one frame later.
    Frames(7);
    EXPECT_EQ(LastArgs("launchActivity_Login"), (Args{"PARTNER1", "SERVICE1", kSecretKey, "Dark", "", "TH_02", "Test"}));
    Frames(1);
    // The third field is "True" here and empty after a guest login, which stores nothing. It shows
    // that the login flag was already stored when the scripts were told; saving afterwards would
    // leave the field empty.
    EXPECT_EQ(ScriptCalls(), "false,TH_02,True");
    EXPECT_EQ(Lua("LuaHelper.GetQuilloDataMasterId() .. LuaHelper.GetQuilloDataUserId() .. "
                  "LuaHelper.GetQuilloDataInmd() .. LuaHelper.GetQuilloDataAppKey()"),
              "M1U1TOKEN-1KEY-1");
    EXPECT_EQ(prefs().GetString("QBSDKIsGuest"), "False");
    EXPECT_EQ(prefs().GetString("QBSDKInmd"), "TOKEN-1");
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "VantorSDK Authen API:CallBack"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "VantorSDK Authen API:finish!"));
    // The stored login survives a restart of the engine's preferences.
    engine::Preferences reread(prefs().filePath());
    EXPECT_EQ(reread.GetString("QBSDKMaster_id"), "M1");
}

TEST_F(LoginTest, MalformedLoginAnswersLeaveTheRecordAndOfferThePanelAgain) {
    // The answers fail in three ways: a guest flag that is not a boolean, a missing guest flag,
    // and text that is not JSON. The first two hold a valid master id, so the checks below also
    // prove that no field is taken over before the whole answer has been accepted.
    for (const std::string answer : {R"({"master_id":"M1","isGuest":"maybe"})", R"({"master_id":"M1"})", "not json"}) {
        SCOPED_TRACE(answer);
        orv::VantorData::Reset();
        // The scene is built in the first round only; later rounds reuse it and start from the
        // data record reset above.
        if (!controller) Open();
        // Closing the panel first makes the later check meaningful: it can only be visible again
        // because the failed answer reopened it.
        controller->f_closePanel();
        orv::VantorSDK::instant->loginCallBack(answer);
        EXPECT_TRUE(PanelShown());
        EXPECT_EQ(Lua("LuaHelper.IsTHLogin()"), "false");
        EXPECT_EQ(Lua("LuaHelper.GetQuilloDataMasterId()"), "");
        EXPECT_FALSE(prefs().HasKey("QBSDKIsLogin"));
        EXPECT_EQ(ScriptCalls(), "");
    }
}

TEST_F(LoginTest, FailureAnswersLogTheMessage) {
    platform.account->Answer("launchActivity_signin", "loginCallBackFailure", R"({"errorMessage":"service down"})");
    Open();
    // Google login goes out as launchActivity_signin with the same seven arguments as the full
    // login, and touching the button closes the panel at once.
    lua.DoString("QuilloIDController.instant:touchGoogleLogin()");
    EXPECT_FALSE(PanelShown());
    Frames(7);
    EXPECT_EQ(LastArgs("launchActivity_signin"), (Args{"PARTNER1", "SERVICE1", kSecretKey, "Dark", "", "TH_02", "Test"}));
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "service down"));
    EXPECT_TRUE(PanelShown());
    // The binding failure is delivered by calling the callback directly, without a binding request
    // before it, as only its logging is checked.
    orv::VantorSDK::instant->bindingAccountFailureCallback(R"({"errorMessage":"bind refused"})");
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "bind refused"));
}

TEST_F(LoginTest, BindingTurnsAGuestIntoAFullAccountWithoutTellingTheScripts) {
    Open();
    orv::VantorSDK::instant->loginGuestCallBack("{}");
    // The guest login has already reported to the scripts. Emptying the list makes the final check
    // speak for the binding alone.
    lua.DoString("calls = {}");
    // The token is set directly so that it can be recognised as the fifth argument of the binding
    // call.
    orv::VantorData::inmd = "GUEST-INMD";
    platform.account->Answer("launchActivity_BindID", "bindingAccountCallback",
                             R"({"master_id":"M9","user_id":"U9","inmd":"BOUND-TOKEN","appKey":"BOUND-KEY"})");
    lua.DoString("LuaHelper.DoTHBindID()");
    Frames(7);
    EXPECT_EQ(LastArgs("launchActivity_BindID"),
              (Args{"PARTNER1", "SERVICE1", kSecretKey, "Dark", "GUEST-INMD", "TH_02", "Test"}));
    Frames(1);
    EXPECT_EQ(Lua("LuaHelper.IsTHGuest()"), "false");
    EXPECT_EQ(prefs().GetString("QBSDKMaster_id"), "M9");
    EXPECT_EQ(ScriptCalls(), "");
    // The callback is logged, but the token it received must not appear in the log. Both checks
    // are needed, since the second would also hold if nothing had been logged.
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Log, "BindingAccountCallback :"));
    EXPECT_FALSE(log.ContainsFragment(engine::LogType::Log, "BOUND-TOKEN"));
}

TEST_F(LoginTest, DeleteCallsTheSdkOnlyForAFullAccount) {
    StoreFullLogin();
    Open();
    // Lets the automatic login of the stored account go out first, so that clearing the calls
    // afterwards leaves only what the delete requests cause.
    Frames(6);
    platform.account->ClearCalls();
    orv::VantorData::isGuest = true;
    lua.DoString("LuaHelper.DoDeleteAccount()");
    // Ten frames is longer than the six within which the second request reaches the SDK, so the
    // guest's request was dropped and is not merely late.
    Frames(10);
    EXPECT_TRUE(sdkCalls().empty());
    orv::VantorData::isGuest = false;
    lua.DoString("LuaHelper.DoDeleteAccount()");
    Frames(6);
    // The master id stands in sixth place here, where the login and binding calls send "TH_02".
    EXPECT_EQ(LastArgs("launchActivity_DeleteAccount"),
              (Args{"PARTNER1", "SERVICE1", kSecretKey, "Dark", "INMD-TOKEN-77", "M-77", "Test"}));
}

// Runs two logouts in a row on the same record. With glogin set to "true", the login is closed and
// marked as guest, but the tokens and the stored preferences stay. Once the key is gone, the
// second logout empties the tokens, stores "False" as the login flag and turns the guest mark off
// again.
TEST_F(LoginTest, LogoutClearsTheLoginUnlessGloginIsTrue) {
    StoreFullLogin();
    prefs().SetString("glogin", "true");
    Open();
    lua.DoString("LuaHelper.DoTHLogout()");
    EXPECT_EQ(Lua("LuaHelper.IsTHLogin()"), "false");
    EXPECT_EQ(Lua("LuaHelper.IsTHGuest()"), "true");
    EXPECT_EQ(Lua("VantorData.isUserLogout"), "true");
    EXPECT_EQ(Lua("LuaHelper.GetQuilloDataInmd()"), "INMD-TOKEN-77");
    EXPECT_EQ(prefs().GetString("QBSDKMaster_id"), "M-77");
    EXPECT_EQ(prefs().GetString("QBSDKIsLogin"), "True");
    EXPECT_TRUE(PanelShown());

    prefs().DeleteKey("glogin");
    lua.DoString("LuaHelper.DoTHLogout()");
    EXPECT_EQ(Lua("LuaHelper.IsTHGuest()"), "false");
    EXPECT_EQ(Lua("LuaHelper.GetQuilloDataInmd() .. LuaHelper.GetQuilloDataMasterId()"), "");
    EXPECT_EQ(prefs().GetString("QBSDKIsLogin"), "False");
    EXPECT_EQ(prefs().GetString("QBSDKAppKey"), "");
}

TEST_F(LoginTest, AppleSignInOpensAFullLogin) {
    Open();
    // The user goes into the inmd field and the token into the appKey field. No frame runs between
    // this call and the checks, so saving and telling the scripts both happen inside the callback.
    lua.DoString("VantorSDK.instant:AppleSignInLoginCallBack('apple-user', 'apple-token')");
    EXPECT_EQ(ScriptCalls(), "false,TH_02,True");
    EXPECT_EQ(prefs().GetString("QBSDKInmd"), "apple-user");
    EXPECT_EQ(prefs().GetString("QBSDKAppKey"), "apple-token");
    EXPECT_EQ(prefs().GetString("QBSDKIsGuest"), "False");
}

TEST_F(LoginTest, WithoutAScriptHostTheLoginIsStoredButNotReported) {
    // The host is removed before the scene opens. The login still has to be stored, so saving must
    // not depend on there being anyone to tell.
    orv::ScriptHostLink::Unregister(host.get());
    Open();
    orv::VantorSDK::instant->loginCallBack(R"({"master_id":"M1","isGuest":"true"})");
    EXPECT_EQ(prefs().GetString("QBSDKIsGuest"), "True");
    EXPECT_EQ(ScriptCalls(), "");
}

TEST_F(LoginTest, FacebookLoginSendsTheProfileWithTheFixedFields) {
    // The profile has no email. The login must still go through, with the text "no granted email
    // permissions" in the place of the address.
    platform.social->profileJson = R"({"id":"fb-5","name":"Ann Bee","first_name":"Ann","last_name":"Bee"})";
    Open();
    Frames(1);  // the social SDK's start completes
    EXPECT_EQ(platform.social->activations, 1);
    lua.DoString("QuilloIDController.instant:touchFacebookLogin()");
    EXPECT_EQ(platform.social->lastPermissions, (Args{"public_profile", "email"}));
    Frames(2);  // sign-in answer, then the profile answer
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(platform.social->queriedPaths, (Args{"/me?fields=name,first_name,last_name,email"}));
    Frames(6);
    const Args& args = LastArgs("launchActivity_Facebook");
    // Twenty arguments: the seven that every login sends, twelve for the profile and one last
    // value. That last value is covered by the count only, because the comparison below stops one
    // short of the end.
    ASSERT_EQ(args.size(), 20u);
    EXPECT_EQ(Args(args.begin(), args.begin() + 7), (Args{"PARTNER1", "SERVICE1", kSecretKey, "Dark", "", "TH_02", "Test"}));
    EXPECT_EQ(Args(args.begin() + 7, args.end() - 1),
              (Args{"fb-5", "stand-in-social-token", "Ann Bee", "Ann", "Bee", "https://social.example/profile/fb-5", "", "",
                    "no granted email permissions", "7", "OT", "True"}));
    EXPECT_EQ(Lua("QuilloIDController.instant.f_nemail"), "no granted email permissions");
}

TEST_F(LoginTest, FacebookRefusalAndErrorsReachThePlayer) {
    Open();
    Frames(1);
    platform.social->signInOutcome = orv::DesktopSocialSdk::SignInOutcome::Cancelled;
    controller->touchFacebookLogin();
    // The panel is closed by hand so that its return can be credited to the cancelled sign-in.
    controller->f_closePanel();
    Frames(2);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Facoobook is not Logged In"));

    // Second case: the sign-in succeeds and the profile query after it fails. The error text then
    // has to reach both the log and the popup.
    platform.social->signInOutcome = orv::DesktopSocialSdk::SignInOutcome::Token;
    platform.social->profileError = "graph unavailable";
    controller->touchFacebookLogin();
    Frames(3);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Facebook Error Result : graph unavailable"));
    EXPECT_TRUE(controller->popupObj->activeSelf());
    EXPECT_EQ(controller->popupText->text(), "graph unavailable");
    lua.DoString("QuilloIDController.instant:touchPopupButton()");
    EXPECT_FALSE(controller->popupObj->activeSelf());
    // Neither the refusal nor the failed query may lead to an account call, and ten frames leave
    // time for a delayed one to show up.
    Frames(10);
    EXPECT_TRUE(sdkCalls().empty());
}

TEST_F(LoginTest, SocialScreensStopTheGameClockWhileTheyCoverIt) {
    Open();
    // Covering the game sets the time scale to 0 and uncovering sets it back to 1.
    platform.social->Cover(true);
    EXPECT_EQ(engine->time().timeScale(), 0);
    platform.social->Cover(false);
    EXPECT_EQ(engine->time().timeScale(), 1);
}

TEST_F(LoginTest, SocialStartFailureIsLogged) {
    // Has to be set before Open, because opening the scene is what starts the social SDK. After a
    // failed start the app must not be activated either.
    platform.social->startSucceeds = false;
    Open();
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Couldn't Initialized Facebook!"));
    EXPECT_EQ(platform.social->activations, 0);
}

}  // namespace
}  // namespace services_tests
