// The version check and the download page against a real HTTPS server:
// which resource version is chosen, what the player is shown, and how bad
// files and failed requests end.
#include "resources/ResourceFixture.h"

#include <cstdlib>

#include "resources/RMSGlobal.h"
#include "resources/VersionFiles.h"

namespace resource_tests {
namespace {

using engine::LogType;

TEST_F(ResourceTest, InitializeTakesTheLastEntryOfTheApplicationVersion) {
    // Two entries match application version 2.10, with v1 and v2. The later one wins, and the 2.09
    // entry between them is passed over.
    ServeVersions(R"([{"ExeVer":"2.10","DataVer":"v1"},{"ExeVer":"2.09","DataVer":"old"},
                      {"ExeVer":"2.10","DataVer":"v2"}])");
    // Starts from nonzero sizes so that their reset by Initialize can be seen.
    RM::currentDownloadSize = 5;
    RM::currentDepressSize = 7;
    RM::Initialize();
    EXPECT_TRUE(RM::initialized);
    EXPECT_EQ(RM::resourceVersion, "v2");
    EXPECT_EQ(RM::resourcePath(), "v2/");
    EXPECT_EQ(RM::currentDownloadSize, 0);
    EXPECT_EQ(RM::currentDepressSize, 0);
    EXPECT_FALSE(BoxShown());

    // The address ends at the question mark because the number behind it differs with every
    // request; the loop below checks that part on its own.
    const std::string address = server_->Url(live) + "ResourcePath_ANDROID.dat?";
    bool loadLogged = false;
    for (const std::string& line : log.Texts(LogType::Log))
        if (line.rfind("Load " + address, 0) == 0) {
            loadLogged = true;
            // Skips the 5 characters of "Load " and the address, which leaves the time value
            // alone.
            const std::string time = line.substr(5 + address.size());
            char* end = nullptr;
            std::strtod(time.c_str(), &end);
            EXPECT_EQ(*end, '\0') << line;  // nothing after the number
        }
    EXPECT_TRUE(loadLogged);
    EXPECT_TRUE(log.Contains(LogType::Log, "ProjectSetting.BundleVersion 2.10"));
    EXPECT_TRUE(log.Contains(LogType::Log, "Online Reosurce Version : v2"));
    EXPECT_TRUE(log.Contains(LogType::Log, "Resource State : Normal"));
    // The version in use is logged when a later check compares against it. During Initialize there
    // is none yet, so the line must be absent.
    EXPECT_FALSE(log.ContainsFragment(LogType::Log, "Current Reosurce Version"));
}

TEST_F(ResourceTest, CheckVersionAfterInitializeComparesWithTheVersionInUse) {
    ServeVersions(R"([{"ExeVer":"2.10","DataVer":"v1"}])");
    RM::Initialize();
    ASSERT_TRUE(RM::initialized);

    EXPECT_TRUE(RM::CheckVersion());
    EXPECT_TRUE(log.Contains(LogType::Log, "Current Reosurce Version : v1"));
    EXPECT_FALSE(BoxShown());

    // The served file now names v2 while v1 is in use. CheckVersion reports the difference and
    // shows an error box that quits on confirm; it does not switch versions in the running game.
    ServeVersions(R"([{"ExeVer":"2.10","DataVer":"v2"}])");
    EXPECT_FALSE(RM::CheckVersion());
    EXPECT_EQ(RM::resourceVersion, "v1");  // the old one stays in use
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(BoxText(), RM::ERRORTEXT_CHECK_DATA);
    Confirm();
    EXPECT_TRUE(Quit());
    EXPECT_FALSE(BoxShown());
}

TEST_F(ResourceTest, MissingApplicationVersionOffersTheFirstDownloadPageAndKeepsTheBoxOpen) {
    ServeVersions(R"([{"ExeVer":"2.09","DataVer":"v1"}])");
    // Here the first entry for the platform wins, the reverse of the version file, where the last
    // one does. The iOS entry in front is skipped.
    ServePages(R"([{"Platform":"TW_iOS","Url":"https://store.example/ios"},
                   {"Platform":"TW_Android","Url":"https://store.example/first"},
                   {"Platform":"TW_Android","Url":"https://store.example/second"}])");
    RM::Initialize();
    EXPECT_FALSE(RM::initialized);
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(BoxText(), RM::ERRORTEXT_CONTENT_BINARY);
    EXPECT_TRUE(log.ContainsFragment(LogType::Log, "Load " + server_->Url(live) + "APP_DownloadPath.dat?"));

    // Two confirms open the page twice and the box stays. A player who returns without updating
    // can open it again but cannot get past it.
    Confirm();
    Confirm();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/first", "https://store.example/first"}));
    EXPECT_TRUE(BoxShown());
    EXPECT_FALSE(Quit());
}

TEST_F(ResourceTest, DownloadPageOutcomes) {
    struct Case {
        const char* name;
        const char* pages;  // null: no file on the server (404)
        const char* shown;
    };
    // In the first case the empty address belongs to the first matching entry, and the usable one
    // behind it is not tried. A missing file and one of the wrong shape both end in the connection
    // text, while a readable list without a usable address gets the address text.
    const Case cases[] = {
        {"empty url", R"([{"Platform":"TW_Android","Url":""},{"Platform":"TW_Android","Url":"https://x/"}])",
         RM::ERRORTEXT_APP_URL},
        {"no entry for the platform", R"([{"Platform":"TW_iOS","Url":"https://x/"}])", RM::ERRORTEXT_APP_URL},
        {"no file", nullptr, RM::ERRORTEXT_CONTENT_FTP},
        {"not an array", R"({"Platform":"TW_Android","Url":"https://x/"})", RM::ERRORTEXT_CONTENT_FTP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp and TearDown once per test, so the loop repeats them to give
        // each case fresh statics, files and message box. The last SetUp is matched by the
        // framework's own TearDown.
        TearDown();
        SetUp();
        ServeVersions(R"([{"ExeVer":"2.09","DataVer":"v1"}])");
        if (c.pages) ServePages(c.pages);
        RM::Initialize();
        EXPECT_FALSE(RM::initialized);
        EXPECT_EQ(BoxText(), c.shown);
        Confirm();
        EXPECT_TRUE(Quit());
        EXPECT_TRUE(opened.empty());
    }
}

TEST_F(ResourceTest, NoReachabilityShowsTheNetworkTextWithoutARequest) {
    engine->application().SetReachability(engine::Reachability::Offline);
    // A valid version file is in place, so the failure can come from the reachability alone.
    ServeVersions(R"([{"ExeVer":"2.10","DataVer":"v1"}])");
    RM::Initialize();
    EXPECT_FALSE(RM::initialized);
    EXPECT_EQ(BoxText(), RM::ERRORTEXT_NETWORK);
    EXPECT_NE(BoxText().find("\xEF\xBC\x8C"), std::string::npos);  // the full-width comma
    // A request logs a line with "Load " and its address, so the missing line shows that the check
    // happens before anything is sent.
    EXPECT_FALSE(log.ContainsFragment(LogType::Log, "Load "));
    // DownloadApp makes the same check on its own, since it can also be called without Initialize.
    RM::DownloadApp();
    EXPECT_EQ(BoxText(), RM::ERRORTEXT_NETWORK);
    EXPECT_FALSE(log.ContainsFragment(LogType::Log, "Load "));
}

TEST_F(ResourceTest, FailedRequestsShowTheConnectionText) {
    // No file: 404.
    RM::Initialize();
    EXPECT_FALSE(RM::initialized);
    EXPECT_EQ(BoxText(), RM::ERRORTEXT_CONTENT_FTP);
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "404"));

    // Nothing listens on the port.
    TearDown();
    // The path is set before the setup that reads it. ScreensTest::SetUp is named explicitly,
    // which bypasses an override in ResourceTest, so the address with the unused port stays in
    // place.
    httpPath = "https://127.0.0.1:" + std::to_string(testing_support::NginxServer::UnusedPort()) + "/live/";
    ScreensTest::SetUp();
    RM::Initialize();
    EXPECT_FALSE(RM::initialized);
    EXPECT_EQ(BoxText(), RM::ERRORTEXT_CONTENT_FTP);
    Confirm();
    EXPECT_TRUE(Quit());
}

TEST_F(ResourceTest, BadVersionFilesAreRefusedLikeAFailedRequest) {
    struct Case {
        const char* name;
        std::string body;
        const char* reason;  // in the error line
    };
    const Case cases[] = {
        {"not JSON", "[{\"ExeVer\":\"2.10\",", "not valid JSON"},
        {"not an array", R"({"ExeVer":"2.10","DataVer":"v1"})", "not a JSON array"},
        {"entry without DataVer", R"([{"ExeVer":"2.10","DataVer":"v1"},{"ExeVer":"2.11"}])", "entry 1"},
        {"member not text", R"([{"ExeVer":"2.10","DataVer":5}])", "entry 0"},
        {"entry not an object", R"(["2.10"])", "entry 0"},
        {"over the size limit", "[" + std::string(orv::kMaxVersionFileBytes, ' ') + "]", "over the limit"},
        {"empty version", R"([{"ExeVer":"2.10","DataVer":""}])", "empty"},
        {"version with a slash", R"([{"ExeVer":"2.10","DataVer":"v1/../../x"}])", "separator"},
        {"parent folder", R"([{"ExeVer":"2.10","DataVer":".."}])", "not a folder name"},
        {"backslash", R"([{"ExeVer":"2.10","DataVer":"v1\\x"}])", "separator"},
        {"control character", R"([{"ExeVer":"2.10","DataVer":"v1\nx"}])", "control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ServeVersions(c.body);
        RM::Initialize();
        EXPECT_FALSE(RM::initialized);
        // The version becomes a folder in addresses, so a refused name must not be stored even for
        // a moment that outlasts Initialize.
        EXPECT_TRUE(RM::resourceVersion.empty());
        EXPECT_EQ(BoxText(), RM::ERRORTEXT_CONTENT_FTP);
        EXPECT_TRUE(log.ContainsFragment(LogType::Error, c.reason));
        EXPECT_FALSE(log.ContainsFragment(LogType::Log, "Online Reosurce Version"));
    }
}

TEST(RMSGlobalTest, BaseAddressesMustBeHttpsAndEndInLive) {
    // The path itself has to end in "/live/": a missing final slash, "/alive/" or the same text
    // inside a query does not count. An empty host and a space in the host are refused as well.
    const std::pair<const char*, bool> cases[] = {
        {"https://update.example/live/", true},  {"https://127.0.0.1:8443/game/live/", true},
        {"http://update.example/live/", false},  {"https://update.example/live", false},
        {"https:///live/", false},               {"https://update.example/alive/", false},
        {"https://a b/live/", false},            {"https://update.example/live/?x/live/", false},
    };
    for (const auto& [address, valid] : cases) EXPECT_EQ(orv::RMSGlobal::IsValidHttpPath(address), valid) << address;
    // The build's own address must pass the same check, because it is the fallback when a runtime
    // address is refused.
    EXPECT_TRUE(orv::RMSGlobal::IsValidHttpPath(orv::RMSGlobal::BuildHttpPath()));
}

TEST_F(ResourceTest, AnInvalidRuntimeAddressFallsBackToTheBuildsValue) {
    // Plain http makes this address invalid although its ending is right. It is ignored with a
    // warning instead of stopping the game.
    engine->settings().Set("update.httpPath", "http://plain.example/live/");
    EXPECT_EQ(orv::RMSGlobal::HTTP_PATH(), orv::RMSGlobal::BuildHttpPath());
    EXPECT_TRUE(log.ContainsFragment(LogType::Warning, "update.httpPath ignored"));
}

}  // namespace
}  // namespace resource_tests
