// The sign-in, offer-wall, attribution and HTTP glue from the scripts' side.
#include "ServicesFixture.h"

#include <filesystem>
#include <fstream>

#include "engine/GameObject.h"
#include "engine/web/WebRequest.h"
#include "services/AppsFlyerStart.h"
#include "services/OrvHttp.h"
#include "services/TapjoySDK.h"

namespace services_tests {
namespace {

// Helpers for the glue tests. Scripts append their callback values to the Lua table "results",
// which Results joins with ';'. A test has to create that table before calling Results.
class GlueTest : public ServicesTest {
protected:
    std::string Results() { return lua.DoString("return table.concat(results, ';')").at(0).AsString(); }
    std::string FileUrl(const std::string& name, const std::string& body) {
        const auto file = dir / name;
        std::ofstream(file, std::ios::binary) << body;
        return "file://" + file.string();
    }
};

TEST_F(GlueTest, FacebookLoginBeforeInitialisationWaitsForIt) {
    // The brackets tell an empty result from no call at all: a successful login passes the empty
    // text and is seen as "[]".
    lua.DoString("results = {} OrvFacebook.Login(function(r) results[#results+1] = '[' .. r .. ']' end, {'email'})");
    EXPECT_EQ(Lua("tostring(OrvFacebook.isInitialized)"), "false");
    EXPECT_TRUE(platform.social->lastPermissions.empty());  // not before the start completed
    Frames(1);
    EXPECT_EQ(platform.social->activations, 1);
    EXPECT_EQ(platform.social->lastPermissions, (std::vector<std::string>{"email"}));
    EXPECT_EQ(platform.social->signOuts, 1);  // DoLogin logs out first
    Frames(1);
    EXPECT_EQ(Results(), "[]");  // a token is success: the empty text
    EXPECT_EQ(Lua("OrvFacebook.accessToken .. ',' .. OrvFacebook.userId"), "stand-in-social-token,10001");
}

TEST_F(GlueTest, FacebookLoginResultTexts) {
    using O = orv::DesktopSocialSdk::SignInOutcome;
    const std::pair<O, const char*> cases[] = {{O::NoResult, "Null Response !!"},
                                               {O::Error, "Error !! stand-in error"},
                                               {O::Cancelled, "Cancelled !!"},
                                               {O::EmptyResult, "Empty Response !!"},
                                               {O::Token, ""}};
    // Initialised up front, so that each login below is carried out at once and answered in the
    // next frame.
    lua.DoString("OrvFacebook.Init()");
    Frames(1);
    for (const auto& [outcome, text] : cases) {
        platform.social->signInOutcome = outcome;
        lua.DoString("results = {} OrvFacebook.DoLogin(function(r) results[1] = r end, {'public_profile'})");
        Frames(1);
        EXPECT_EQ(Results(), text);
    }
    lua.DoString("OrvFacebook.Login(nil, {})");  // no callback: nothing to call
    Frames(1);
}

TEST_F(GlueTest, AppleTokenAnswerRule) {
    // An answer is accepted only if it has exactly two parts separated by '&', neither of them
    // empty, and the second part is not "0".
    const std::pair<const char*, const char*> cases[] = {
        {"abc&0", "Web Login fail"}, {"&def", "Web Login fail"}, {"abc", "Web Login fail"},
        {"a&b&c", "Web Login fail"}, {"abc&def", ""}};  // the accepted one last: its state is checked below
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer);
        // Clears the state of the previous case. It comes before the request is set, because the
        // request belongs to the same class.
        orv::OrvAppleSignIn::Reset();
        orv::OrvAppleSignIn::mWebGet = engine::WebRequest::Get(FileUrl("token.txt", answer));
        lua.DoString("results = {} OrvAppleSignIn.GetOAuthToken(function(e) results[#results+1] = e end)");
        // The number of frames the request takes is not fixed. The loop ends when the routine
        // drops mWebGet, and the limit of 50 keeps a hanging request from blocking the test.
        for (int i = 0; i < 50 && orv::OrvAppleSignIn::mWebGet; ++i) Frames(1);
        EXPECT_EQ(Results(), expected);
        EXPECT_EQ(orv::OrvAppleSignIn::mWebGet, nullptr);
    }
    EXPECT_EQ(Lua("OrvAppleSignIn.Id .. ' ' .. OrvAppleSignIn.Token .. ' ' .. tostring(OrvAppleSignIn.IsLoggedIn)"),
              "abc def true");
    EXPECT_FALSE(log.ContainsFragment(engine::LogType::Log, "abc&def"));
}

TEST_F(GlueTest, AppleTokenFailureWithoutCallbackForgetsTheCode) {
    orv::OrvAppleSignIn::tempcode = "pending-code";
    orv::OrvAppleSignIn::mWebGet = engine::WebRequest::Get(FileUrl("token.txt", "abc&0"));
    // The missing callback must not cut the failure handling short: the pending code still has to
    // be forgotten.
    lua.DoString("OrvAppleSignIn.GetOAuthToken(nil)");
    for (int i = 0; i < 50 && orv::OrvAppleSignIn::mWebGet; ++i) Frames(1);
    EXPECT_EQ(orv::OrvAppleSignIn::tempcode, "");
}

TEST_F(GlueTest, AppleTokenRequestMissingIsAnErrorOfTheRoutine) {
    // The call itself raises nothing in the script. The error shows up in the log once the routine
    // runs, either as an error or as an exception.
    lua.DoString("OrvAppleSignIn.GetOAuthToken(function() end)");
    Frames(1);
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Error, "mWebGet is empty") ||
                log.ContainsFragment(engine::LogType::Exception, "mWebGet is empty"));
}

TEST_F(GlueTest, AppleOAuthLoginMakesACodeAndWaitsBeforeTheExchange) {
    lua.DoString("OrvAppleSignIn.Login(nil)");
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "[AppleSignInManager] Calling LogIn"));
    // The request is put in place before SendOAuthLogin, so that the exchange which follows the
    // wait finds an answer to read.
    orv::OrvAppleSignIn::mWebGet = engine::WebRequest::Get(FileUrl("token.txt", "id1&tok1"));
    lua.DoString("OrvAppleSignIn.SendOAuthLogin(nil)");
    Frames(2);
    // Besides its length, this proves that the code is not empty, without which the log check on
    // the next line would say nothing.
    EXPECT_EQ(orv::OrvAppleSignIn::tempcode.size(), 36u);
    EXPECT_FALSE(log.ContainsFragment(engine::LogType::Log, orv::OrvAppleSignIn::tempcode));
    // The limit is higher than in the other token tests because the wait before the exchange also
    // uses up frames.
    for (int i = 0; i < 60 && orv::OrvAppleSignIn::mWebGet; ++i) Frames(1);
    EXPECT_EQ(orv::OrvAppleSignIn::mId, "id1");
}

TEST_F(GlueTest, TapjoyDataAndTracking) {
    EXPECT_EQ(Lua("TapjoySDK.GetData(3.33, 'USD', '3')"),
              R"({"title":"TITLE","price":"$3.33","type":"inapp","price_currency_code":"USD","productId":"3"})");
    EXPECT_EQ(orv::TapjoySDK::GetData(3, "THB", "p\"1"),
              R"({"title":"TITLE","price":"$3","type":"inapp","price_currency_code":"THB","productId":"p\"1"})");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the event arrives with
    // 9007199254740992. Values up to 2^53 pass unchanged.
    lua.DoString("TapjoySDK.SetUserID('acc') TapjoySDK.SetLevel(5) TapjoySDK.TrackEvent('c', 'n', 9007199254740993) "
                 "TapjoySDK.TrackPurchase('order7', 'point1', 1.99, 'USD')");
    EXPECT_EQ(platform.offerWall->calls,
              (std::vector<std::string>{"user acc", "level 5", "event c n 9007199254740992", "purchase point1 USD 1.99 order7"}));
}

TEST_F(GlueTest, GamesSignInReportsSuccessAndFailure) {
    lua.DoString("results = {} GooglePlayManager.Login(function(ok) results[#results+1] = tostring(ok) end)");
    // The options are checked before any frame runs, so Login must have set them by the time it
    // returns.
    EXPECT_TRUE(platform.gamesSignIn->requestIdToken && platform.gamesSignIn->requestServerAuthCode);
    EXPECT_FALSE(platform.gamesSignIn->forceRefresh);
    EXPECT_TRUE(platform.gamesSignIn->debugLog && platform.gamesSignIn->active);
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Authentication success : Stand-in Player"));
    // The code is handed to the scripts as accessToken, checked below, but must not be written to
    // the log.
    EXPECT_FALSE(log.ContainsFragment(engine::LogType::Log, "stand-in-auth-code"));
    EXPECT_EQ(Lua("GooglePlayManager.userId .. ',' .. GooglePlayManager.accessToken .. ',' .. "
                  "tostring(GooglePlayManager.Authenticated())"),
              "g-10001,stand-in-auth-code,true");
    // The second attempt goes through DoLogin and is refused. The callback still has to be called,
    // with false, which gives "true;false" in all.
    platform.gamesSignIn->authenticates = false;
    lua.DoString("GooglePlayManager.DoLogin(function(ok) results[#results+1] = tostring(ok) end)");
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Authentication failed"));
    EXPECT_EQ(Results(), "true;false");
}

TEST_F(GlueTest, AttributionStartsWithTheAuthoredFields) {
    auto* start = engine::GameObject::Create("AppsFlyer")->AddComponent<orv::AppsFlyerStart>();
    // The fields are filled in after the component is added but before the first frame, in which
    // it starts and passes them to the SDK.
    start->key = "ATTRIBUTION-KEY-1";
    start->packageName = "org.orv.client";
    start->id = "id123";
    Frames(1);
    auto& sdk = *platform.attribution;
    EXPECT_TRUE(sdk.initialised && sdk.tracking && sdk.debugMode);
    EXPECT_EQ(sdk.appId, "id123");
    EXPECT_EQ(sdk.currencyCode, "USD");
    EXPECT_EQ(sdk.receiver, start);
    // The four callbacks are called directly. Each leaves one line in the SDK's log, and that line
    // does not contain the data it was given.
    start->OnConversionData(R"({"af_status":"Organic"})");
    start->OnConversionDataFailed("x");
    start->OnAppOpenAttribution("{}");
    start->OnAppOpenAttributionFailed("x");
    EXPECT_EQ(sdk.sdkLog, (std::vector<std::string>{
                              "onConversionDataSuccess", "onConversionDataFail",
                              "onAppOpenAttribution: This method was replaced by UDL. This is a fake call.",
                              "onAppOpenAttributionFailure: This method was replaced by UDL. This is a fake call."}));
    EXPECT_FALSE(log.ContainsFragment(engine::LogType::Log, "ATTRIBUTION-KEY-1"));
}

TEST_F(GlueTest, HttpGetReturnsTheBodyAndRaisesErrorsInTheScript) {
    const std::string url = FileUrl("answer.json", R"({"ok":true})");
    EXPECT_EQ(Lua("OrvHttp.Get('" + url + "')"), R"({"ok":true})");
    // A failed request becomes a Lua error, which pcall turns into false and a message. The
    // message has to name OrvHttp so that a script's author can tell where it came from.
    auto r = lua.DoString("return pcall(OrvHttp.Get, 'file://" + (dir / "missing.json").string() + "')");
    // Stops the test here if a value is missing, because the next lines index both.
    ASSERT_GE(r.size(), 2u);
    EXPECT_FALSE(r[0].Truthy());
    EXPECT_NE(r[1].AsString().find("OrvHttp"), std::string::npos);
}

TEST(OrvHttpText, PostDataBecomesAscii) {
    // One '?' replaces a whole character, not each of its bytes: the two-byte, three-byte and
    // four-byte sequences give one mark each. The byte FF, which cannot occur in UTF-8, also gives
    // one.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"a":"b"})", R"({"a":"b"})"}, {"caf\xC3\xA9", "caf?"}, {"\xE0\xB8\x81x", "?x"},
        {"\xF0\x9F\x98\x80", "?"}, {"bad\xFF", "bad?"}, {"", ""}};
    for (const auto& [in, out] : cases) EXPECT_EQ(orv::OrvHttp::ToAscii(in), out) << in;
}

}  // namespace
}  // namespace services_tests
