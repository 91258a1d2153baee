// After a full login, a Facebook login, a binding and a purchase, the log
// file holds none of the tokens, keys and signatures that passed through.
#include "ServicesFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "services/LoginScene.h"
#include "services/QuilloIDController.h"
#include "engine/Application.h"
#include "services/VantorSDK.h"

namespace services_tests {
namespace {

// Turns on file logging for its test. The flag is set in the constructor because gtest runs that
// before SetUp.
class LogSecretsTest : public ServicesTest {
protected:
    LogSecretsTest() { logToFile = true; }
};

TEST_F(LogSecretsTest, NoSecretReachesTheLogFile) {
    // The path is taken now because the engine that knows it is destroyed before the file is read.
    const std::string logFile = (std::filesystem::path(engine->application().persistentDataFolder()) / "client.log").string();
    // The three account answers share the prefixes INMD-SECRET and APPKEY-SECRET and differ only
    // in their last digit, so one search per prefix covers them all.
    platform.account->Answer("launchActivity_Login", "loginCallBack",
                             R"({"master_id":"M1","user_id":"U1","inmd":"INMD-SECRET-1","appKey":"APPKEY-SECRET-1","isGuest":"false"})");
    platform.account->Answer("launchActivity_BindID", "bindingAccountCallback",
                             R"({"master_id":"M2","inmd":"INMD-SECRET-2","appKey":"APPKEY-SECRET-2"})");
    platform.account->Answer("launchActivity_Facebook", "loginCallBack",
                             R"({"master_id":"M3","inmd":"INMD-SECRET-3","appKey":"APPKEY-SECRET-3","isGuest":"false"})");
    platform.social->token = "SOCIAL-TOKEN-SECRET";
    platform.store->AddProduct("point1");
    platform.store->purchases["point1"].orderId = "GPA.77";

    auto* controller = orv::CreateLoginObjects();
    Frames(2);
    controller->touchLogin();
    Frames(8);
    lua.DoString("LuaHelper.DoTHBindID()");
    Frames(8);
    controller->touchFacebookLogin();
    Frames(10);
    lua.DoString("LuaHelper.InitIAP(function(o) LuaHelper.FinishBuy(o) end, nil, nil, {'point1'}, 'STORE-PUBLIC-KEY')");
    Frames(1);
    lua.DoString("LuaHelper.BuyPoint(1)");
    Frames(2);
    // These checks prove that the purchase, the three account calls and the last answer really
    // went through. Without them the search below could pass because nothing had happened.
    ASSERT_EQ(platform.store->confirmed, (std::vector<std::string>{"point1"}));
    ASSERT_EQ(sdkCalls().size(), 3u);
    ASSERT_EQ(Lua("LuaHelper.GetQuilloDataInmd()"), "INMD-SECRET-3");

    orv::ServiceMessages::Reset();
    engine.reset();  // closes the log file
    std::ifstream in(logFile, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Finding one line from the login and one from the purchase shows that the file was written
    // and covers both flows, as an empty text would satisfy the loop below.
    ASSERT_NE(text.find("VantorSDK Authen API:finish!"), std::string::npos);
    ASSERT_NE(text.find("NexoIAP FinishBuy ConfirmPendingPurchase : point1"), std::string::npos);
    for (const char* secret : {kSecretKey, "INMD-SECRET", "APPKEY-SECRET", "SOCIAL-TOKEN-SECRET", "STORE-PUBLIC-KEY",
                               "stand-in-signature", "stand-in-purchase-token"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

}  // namespace
}  // namespace services_tests
