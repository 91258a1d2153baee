// Web requests as scripts use them, through the game's script host and the
// engine's default request system, against the local TLS test server.
#include "scripthost/HostFixture.h"

#include <chrono>
#include <thread>

#include "common/NginxServer.h"
#include "luabind/StackGuard.h"
#include "luabind/State.h"

namespace host_tests {
namespace {

using luabind::Value;

// One server is shared by the whole suite, while each test gets a fresh host. Tests send requests
// through Run and then either pump frames with FramesUntil or use SendBlocking, which needs no
// frames.
class WebBindingsTest : public HostTest {
protected:
    // Leaves server_ null when the tools are not installed; SetUp then skips each test.
    static void SetUpTestSuite() {
        if (testing_support::NginxServer::Available()) server_ = std::make_unique<testing_support::NginxServer>();
    }
    // Ends the server with the suite instead of leaving it to the destruction of statics at
    // program exit.
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        // The skip returns from SetUp at once and the test body does not run, so the tests may use
        // server_ without a null check.
        if (!server_) GTEST_SKIP() << "nginx or openssl is not installed";
        HostTest::SetUp();
        // Read when the default system is made, on the first request.
        engine->settings().Set("web.extraCaFile", server_->CaFile().string());
        // Well below the 20 seconds FramesUntil allows, so a connection that hangs can end as a
        // request error before the wait gives up.
        engine->settings().Set("web.connectTimeoutSeconds", 5);
    }

    // A Lua error leaves here as a C++ exception. Globals set by one call are visible to the next,
    // which the tests use to keep requests between chunks.
    std::vector<Value> Run(orv::LuaManager& lua, const std::string& code) { return lua.state()->DoString(code); }
    // Runs frames until the Lua expression is true; false after the limit.
    bool FramesUntil(orv::LuaManager& lua, const std::string& expression) {
        // The limit is in real time because the server answers in real time, however far the
        // frames move the engine's clock. The expression is tested before the deadline, so it is
        // checked at least once, and no frame runs if it already holds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Run(lua, "return " + expression)[0].Truthy()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine->RunFrames(1, 1.0 / 30);
            // Without the pause the loop would spin through frames at full speed while the
            // transfer waits for the processor.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Nothing is escaped, so the text must hold no single quote, backslash or line break.
    static std::string Quoted(const std::string& text) { return "'" + text + "'"; }

    static inline std::unique_ptr<testing_support::NginxServer> server_;
};

TEST_F(WebBindingsTest, RoutineWaitsForAGetAndReadsTheServedFile) {
    server_->AddFile("notice.txt", "hello from the update server");
    // The length is given because a string built from the bare literal would end at the first zero
    // and hold just "a".
    server_->AddFile("blob.bin", std::string("a\0b\0c", 5));
    auto& lua = StartHost();
    luabind::StackGuard guard(lua.state()->L());
    // Both spellings of the send call return the request, so the results can be stored. Req and
    // Blob are globals because the routine and the later chunks read them.
    Run(lua, "Req = WebRequest.Get(" + Quoted(server_->Url("notice.txt")) + "):SendWebRequest()\n" +
                 "Blob = WebRequest.Get(" + Quoted(server_->Url("blob.bin")) + "):Send()\n" + R"LUA(
        StartedDone = Req.isDone
        Routine.Start(function()
            Routine.WaitCondition(function() return Req.isDone and Blob.isDone end)
            Seen = true
        end)
    )LUA");
    // StartedDone was stored in the chunk that sent the request, before any frame ran.
    EXPECT_FALSE(Run(lua, "return StartedDone")[0].Truthy()) << "Send never waits";
    // Seen is set after the routine's wait ends, so this covers both downloads and the routine
    // being resumed by frames.
    ASSERT_TRUE(FramesUntil(lua, "Seen"));
    auto r = Run(lua, R"LUA(return Req.text, Req.responseCode, Req.isHttpError, Req.isNetworkError, Req.error,
                              Req.result == WebRequestResult.Success, Req.downloadProgress, Req.downloadedBytes,
                              Blob.bytes, #Blob.bytes, Req.url)LUA");
    ASSERT_EQ(r.size(), 11u);
    EXPECT_EQ(r[0].AsString(), "hello from the update server");
    EXPECT_EQ(r[1].AsNumber(), 200);
    EXPECT_FALSE(r[2].AsBool());
    EXPECT_FALSE(r[3].AsBool());
    EXPECT_EQ(r[4].AsString(), "");
    EXPECT_TRUE(r[5].AsBool());
    EXPECT_EQ(r[6].AsNumber(), 1);
    // The text is 28 bytes long, so the file is served without an added line break.
    EXPECT_EQ(r[7].AsNumber(), 28);
    EXPECT_EQ(r[8].AsString(), std::string("a\0b\0c", 5)) << "bytes keep embedded zeros";
    EXPECT_EQ(r[9].AsNumber(), 5);
    EXPECT_EQ(r[10].AsString(), server_->Url("notice.txt"));
    EXPECT_TRUE(guard.Balanced()) << guard.Delta();
}

TEST_F(WebBindingsTest, FailuresReadAsHttpOrNetworkErrors) {
    // Each case sets one of the two error flags. The code is 0 when no HTTP answer arrived at all.
    struct Case {
        std::string url;
        bool httpError, networkError;
        double code;
        std::string error;  // a part of the error text
        const char* result;
    };
    // The first two get an answer with an error status; the last two fail before any answer, one
    // at the certificate and one because nothing listens on the port. The last error text is left
    // empty, which matches any message, so the loop also checks that the message is not empty.
    const Case cases[] = {
        {server_->Url("missing/patch.dat"), true, false, 404, "HTTP/1.1 404 Not Found", "ProtocolError"},
        {server_->StatusUrl(503), true, false, 503, "HTTP/1.1 503", "ProtocolError"},
        {server_->WrongCertificateUrl("notice.txt"), false, true, 0, "SSL", "ConnectionError"},
        {"https://127.0.0.1:" + std::to_string(testing_support::NginxServer::UnusedPort()) + "/x", false, true, 0, "",
         "ConnectionError"},
    };
    // With the file in place, the wrong certificate case can fail only for its certificate and not
    // for a missing file.
    server_->AddFile("notice.txt", "hello");
    auto& lua = StartHost();
    Run(lua, "Reqs = {}");
    // Lua lists start at 1, so case 0 becomes Reqs[1]. All requests are sent before the wait, so
    // they run side by side.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        Run(lua, "Reqs[" + std::to_string(i + 1) + "] = WebRequest.Get(" + Quoted(cases[i].url) + "):Send()");
    // The loop is wrapped in a function that is called on the spot, because FramesUntil puts
    // "return" in front and needs an expression.
    ASSERT_TRUE(FramesUntil(lua, "(function() for _, r in ipairs(Reqs) do if not r.isDone then return false end end "
                                 "return true end)()"));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.url);
        const std::string req = "Reqs[" + std::to_string(i + 1) + "]";
        // The result is compared inside Lua, so the test needs just a boolean and no knowledge of
        // the enum's values.
        auto r = Run(lua, "return " + req + ".isHttpError, " + req + ".isNetworkError, " + req + ".responseCode, " +
                              req + ".error, " + req + ".result == WebRequestResult." + c.result);
        EXPECT_EQ(r[0].AsBool(), c.httpError);
        EXPECT_EQ(r[1].AsBool(), c.networkError);
        EXPECT_EQ(r[2].AsNumber(), c.code);
        EXPECT_NE(r[3].AsString().find(c.error), std::string::npos) << r[3].AsString();
        EXPECT_FALSE(r[3].AsString().empty());
        EXPECT_TRUE(r[4].AsBool());
    }
    // The error page stays readable.
    EXPECT_NE(Run(lua, "return Reqs[1].text")[0].AsString().find("404"), std::string::npos);
}

TEST_F(WebBindingsTest, BlockingPostSendsBodyAndContentType) {
    if (!server_->HasEcho()) GTEST_SKIP() << "nginx has no echo module";
    auto& lua = StartHost();
    // The echo address answers with the content type and body it received, so the response text
    // shows what was really sent. No frames are run here: SendBlocking has to finish by itself.
    auto r = Run(lua, "local url = " + Quoted(server_->EchoUrl()) + R"LUA(
        local post = WebRequest.Post(url, 'name=hero&level=12', 'text/plain')
        post:SetRequestHeader('X-Client', 'orv')
        post:SendBlocking()
        local form = WebRequest.Post(url, 'a=1'):SendBlocking()
        return post.isDone, post.text, form.text
    )LUA");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].AsBool()) << "done when SendBlocking returns";
    EXPECT_EQ(r[1].AsString(), "content-type: text/plain\nname=hero&level=12");
    // Without a third argument, Post labels the body as form data.
    EXPECT_EQ(r[2].AsString(), "content-type: application/x-www-form-urlencoded\na=1");
}

TEST_F(WebBindingsTest, MisuseRaisesLuaErrors) {
    server_->AddFile("notice.txt", "hello");
    auto& lua = StartHost();
    // A finished request is needed for the "already sent" case and for the resend check at the
    // end.
    Run(lua, "Sent = WebRequest.Get(" + Quoted(server_->Url("notice.txt")) + "):SendBlocking()");
    // Each message is a part of the expected error text. The doubled backslashes reach Lua as
    // escapes, which turn into a real line break in the header value; that, like a colon in the
    // header name, must be refused. The unsent requests contact no server.
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"Sent:SetRequestHeader('X-A', '1')", "already sent"},
        {"WebRequest.Get('https://127.0.0.1/'):SetRequestHeader('X-A', '1\\r\\nHost: elsewhere')", "bad header"},
        {"WebRequest.Get('https://127.0.0.1/'):SetRequestHeader('X-A:B', '1')", "bad header"},
        {"WebRequest.Get()", "WebRequest.Get"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A new guard for each case, since a raised error must also leave the Lua stack at the
        // depth it had before.
        luabind::StackGuard guard(lua.state()->L());
        // A try block instead of EXPECT_THROW, because the message has to be examined.
        try {
            Run(lua, c.code);
            ADD_FAILURE() << "did not fail";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(guard.Balanced()) << guard.Delta();
    }
    // Sending a finished request again changes nothing.
    auto r = Run(lua, "return Sent:Send() == Sent, Sent.text, Sent.isDone");
    // Send returns the request itself, so the comparison holds, and the first answer's text is
    // kept.
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(r[1].AsString(), "hello");
    EXPECT_TRUE(r[2].AsBool());
}

}  // namespace
}  // namespace host_tests
