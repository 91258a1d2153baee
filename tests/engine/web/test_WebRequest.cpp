/*
 * Runs web requests against a local nginx server and checks how each one ends: result class,
 * status code, error text, body and byte count. A test typically publishes a file on the server,
 * builds its own WebRequestSystem from adjusted settings, then creates a request and hands it to
 * the system. Send leaves the request running, so RunFrames has to drive the system until the
 * request is done, while SendBlocking returns with it finished. Failures fall into three classes
 * that the tests keep apart: an error status from the server, a transport failure, and a body over
 * the size limit.
 */
#include <gtest/gtest.h>

#include <thread>

#include "common/TempDir.h"
#include "engine/Routine.h"
#include "engine/web/WebTestSupport.h"

using engine::WebRequest;
using engine::WebRequestResult;
using engine::WebRequestSystem;

namespace {

class WebRequestTest : public web_test::WebServerTest {};

TEST_F(WebRequestTest, GetCompletesOverFramesWithBodyCodeAndProgress) {
    Server().AddFile("hello.txt", "hello update server");
    WebRequestSystem web(TrustingSettings());
    auto request = WebRequest::Get(Server().Url("hello.txt"));
    web.Send(request);
    // Send must not finish the request by itself: before the first frame it is still open with
    // progress 0, and the check for more than zero frames below relies on that.
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->Progress(), 0.0f);
    ASSERT_GT(RunFrames(web, *request), 0);
    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Text(), "hello update server");
    // The count is the body alone, without headers: "hello update server" is 5 + 1 + 6 + 1 + 6 =
    // 19 bytes.
    EXPECT_EQ(request->DownloadedBytes(), 19u);
    EXPECT_EQ(request->Progress(), 1.0f);
    EXPECT_TRUE(request->Error().empty());
    EXPECT_EQ(web.RunningCount(), 0u);
}

TEST_F(WebRequestTest, BlockingSendReturnsFinishedWithoutPolling) {
    Server().AddFile("version.dat", "{\"ExeVer\":\"2.10\"}");
    WebRequestSystem web(TrustingSettings());
    auto request = WebRequest::Get(Server().Url("version.dat"));
    // No frame is run in this test, so whatever the request holds afterwards was produced inside
    // this one call.
    web.SendBlocking(request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    EXPECT_EQ(request->Text(), "{\"ExeVer\":\"2.10\"}");
}

TEST_F(WebRequestTest, ServerErrorStatusesAreHttpErrorsWithTheStatusLine) {
    struct Case {
        std::string url;
        long code;
        std::string text;
    };
    // The first row reaches 404 through a path with no file, the second through a URL that yields
    // a chosen status; both must look the same to the caller. The 503 text is nginx's own wording
    // rather than the standard "Service Unavailable", so it shows that Error() repeats the line
    // the server sent instead of a built-in table.
    const Case cases[] = {
        {Server().Url("missing/file.dat"), 404, "HTTP/1.1 404 Not Found"},
        {Server().StatusUrl(404), 404, "HTTP/1.1 404 Not Found"},
        {Server().StatusUrl(500), 500, "HTTP/1.1 500 Internal Server Error"},
        {Server().StatusUrl(503), 503, "HTTP/1.1 503 Service Temporarily Unavailable"},
    };
    WebRequestSystem web(TrustingSettings());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = WebRequest::Get(c.url);
        web.SendBlocking(request);
        EXPECT_EQ(request->Result(), WebRequestResult::ProtocolError);
        // An error status means the exchange itself worked, so exactly one of the two error
        // predicates may be true.
        EXPECT_TRUE(request->IsHttpError());
        EXPECT_FALSE(request->IsNetworkError());
        EXPECT_EQ(request->ResponseCode(), c.code);
        EXPECT_EQ(request->Error(), c.text);
        EXPECT_FALSE(request->Bytes().empty()) << "the error page stays readable";
    }
}

TEST_F(WebRequestTest, TransportFailuresAreNetworkErrorsWithCurlsMessage) {
    Server().AddFile("plain.txt", "plain");
    struct Case {
        const char* what;
        std::string url;
        std::string errorPart;
    };
    // Each row fails at another stage: opening the connection, checking the certificate, following
    // a redirect, and parsing the address. Just a fragment of the message is compared, because the
    // text around it can differ between libcurl builds.
    const Case cases[] = {
        {"nothing listens", "https://127.0.0.1:" + std::to_string(testing_support::NginxServer::UnusedPort()) + "/x",
         "Couldn't connect to server"},
        {"untrusted certificate", Server().WrongCertificateUrl("plain.txt"), "SSL certificate problem"},
        {"redirect to plain http", Server().RedirectToHttpUrl("plain.txt"), "Protocol \"http\""},
        {"malformed address", "https://[bad", "URL"},
    };
    WebRequestSystem web(TrustingSettings());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto request = WebRequest::Get(c.url);
        web.Send(request);
        // Zero frames are accepted here, unlike in the success test, since a failure such as a
        // malformed address may already be known when Send returns.
        ASSERT_GE(RunFrames(web, *request), 0);
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        EXPECT_TRUE(request->IsNetworkError());
        EXPECT_NE(request->Error().find(c.errorPart), std::string::npos) << request->Error();
        EXPECT_TRUE(request->Bytes().empty());
    }
}

TEST_F(WebRequestTest, RedirectsAreFollowedOnlyToHttps) {
    Server().AddFile("moved.txt", "moved here");
    WebRequestSystem web(TrustingSettings());
    auto toHttps = WebRequest::Get(Server().RedirectToHttpsUrl("moved.txt"));
    web.SendBlocking(toHttps);
    EXPECT_EQ(toHttps->Result(), WebRequestResult::Success) << toHttps->Error();
    EXPECT_EQ(toHttps->Text(), "moved here");

    // The plain-http twin does serve the file, so the refusal above is ours.
    auto direct = WebRequest::Get("http://127.0.0.1:" + std::to_string(Server().HttpPort()) + "/moved.txt");
    // A plain http address given directly is accepted. The scheme rule therefore applies to
    // redirect targets, and the same file on the same port fails below just because a redirect led
    // there.
    web.SendBlocking(direct);
    EXPECT_EQ(direct->Text(), "moved here");
    auto toHttp = WebRequest::Get(Server().RedirectToHttpUrl("moved.txt"));
    web.SendBlocking(toHttp);
    EXPECT_TRUE(toHttp->IsNetworkError());
    EXPECT_TRUE(toHttp->Bytes().empty());
}

TEST_F(WebRequestTest, OnlyTheSystemStoreIsTrustedWithoutTheExtraCaFile) {
    Server().AddFile("trust.txt", "t");
    WebRequestSystem web;  // default settings: system store only
    auto request = WebRequest::Get(Server().Url("trust.txt"));
    web.SendBlocking(request);
    // Other tests fetch from this same server with TrustingSettings and succeed, so the missing CA
    // file is what makes the difference.
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_NE(request->Error().find("SSL certificate problem"), std::string::npos) << request->Error();
}

TEST_F(WebRequestTest, StalledTransferIsAbortedByTheLowSpeedLimit) {
    Server().AddFile("slow.bin", std::string(4096, 's'));
    auto settings = TrustingSettings();
    // libcurl gives up when the speed stays below this many bytes per second for lowSpeedSeconds,
    // here 1000 B/s over 1 s. The 15 s allowed to RunFrames is far above that, so running out of
    // it means the rule did not act.
    settings.lowSpeedBytesPerSecond = 1000;
    settings.lowSpeedSeconds = 1;
    WebRequestSystem web(settings);
    auto request = WebRequest::Get(Server().StallUrl("slow.bin"));
    web.Send(request);
    ASSERT_GE(RunFrames(web, *request, std::chrono::seconds(15)), 0) << "the stall was not aborted";
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_NE(request->Error().find("too slow"), std::string::npos) << request->Error();
}

// A body trickling in faster than the low-speed limit cannot hold a request
// (or a blocking send) for ever; the partial body is dropped with it.
TEST_F(WebRequestTest, InMemoryRequestsEndAtTheRequestTimeOut) {
    Server().AddFile("trickle.bin", std::string(4096, 't'));
    auto settings = TrustingSettings();
    settings.lowSpeedSeconds = 0;  // only the whole-request limit acts
    settings.requestTimeoutMs = 1500;
    WebRequestSystem web(settings);
    // Both ways of sending have to obey the limit. The blocking one matters most, as no frame loop
    // around it could give up on the caller's behalf.
    for (bool blocking : {false, true}) {
        SCOPED_TRACE(blocking ? "blocking" : "over frames");
        auto request = WebRequest::Get(Server().StallUrl("trickle.bin"));
        const auto start = std::chrono::steady_clock::now();
        if (blocking) {
            web.SendBlocking(request);
        } else {
            web.Send(request);
            ASSERT_GE(RunFrames(web, *request, std::chrono::seconds(15)), 0) << "the request never ended";
        }
        // The bound is loose on purpose: 1.5 s is the configured limit, and the rest is slack for
        // a slow machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_TRUE(request->IsNetworkError());
        EXPECT_NE(request->Error().find("Request timed out: no complete answer within 1500 ms"), std::string::npos)
            << request->Error();
        EXPECT_TRUE(request->Bytes().empty()) << "the partial body stays resident";
        // Clearing a standard container keeps its capacity, so a capacity of 0 demands that the
        // buffer's memory was given back, even while the caller still holds the request.
        EXPECT_EQ(request->Bytes().capacity(), 0u);
    }
}

TEST_F(WebRequestTest, DownloadsToAFileKeepOnlyTheLowSpeedRule) {
    // Declared before the system so that it is destroyed after it; the directory still exists
    // while a download into it may be open.
    testing_support::TempDir local;
    Server().AddFile("long.bin", std::string(4096, 'l'));
    auto settings = TrustingSettings();
    // With the low-speed rule off and a 300 ms request limit, a time-out could come just from the
    // request limit, which must not apply once a download file is set.
    settings.lowSpeedSeconds = 0;
    settings.requestTimeoutMs = 300;
    WebRequestSystem web(settings);
    auto request = WebRequest::Get(Server().StallUrl("long.bin"));
    request->SetDownloadFile(local / "long.bin");
    web.Send(request);
    // RunFrames reports -1 when its own time runs out first. Two seconds is more than six times
    // the 300 ms limit, so a request still running then was exempt from it.
    EXPECT_EQ(RunFrames(web, *request, std::chrono::seconds(2)), -1) << "a streamed download was cut off";
    web.Abort(request);
    EXPECT_TRUE(request->IsNetworkError());
}

TEST_F(WebRequestTest, BodyLargerThanTheLimitIsRefused) {
    Server().AddFile("big.bin", std::string(100000, 'b'));
    auto settings = TrustingSettings();
    settings.maxBodyBytes = 50000;
    WebRequestSystem web(settings);
    auto request = WebRequest::Get(Server().Url("big.bin"));
    web.SendBlocking(request);
    // A body of 100000 bytes against a limit of 50000 gets its own result class, distinct from the
    // network and status errors. The size check below allows a partial body but nothing past the
    // limit.
    EXPECT_EQ(request->Result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(request->Error(), "Maximum file size exceeded");
    EXPECT_LE(request->Bytes().size(), 50000u);
}

TEST_F(WebRequestTest, PostSendsBodyWithItsContentType) {
    if (!Server().HasEcho()) GTEST_SKIP() << "nginx echo module missing";
    WebRequestSystem web(TrustingSettings());
    // The zero byte and 0xFF show that the body is sent by length and not as text, which would
    // stop at the zero.
    auto request = WebRequest::Post(Server().EchoUrl(), {'{', '}', '\0', 0xFF}, "application/json");
    web.SendBlocking(request);
    ASSERT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    // The echo answers with the content type line and then the body: 30 characters, a line break
    // and 4 body bytes make 35. The length is passed explicitly because the literal contains a
    // zero byte.
    EXPECT_EQ(request->Text(), std::string("content-type: application/json\n{}\0\xFF", 35));
}

TEST_F(WebRequestTest, MultipartPostCarriesOneBinaryPart) {
    if (!Server().HasEcho()) GTEST_SKIP() << "nginx echo module missing";
    WebRequestSystem web(TrustingSettings());
    engine::MultipartPart part;
    part.fieldName = "";
    part.fileName = "receipt.bin";
    part.bytes = {'r', 0, 'c', 0xFE, 't'};
    auto request = WebRequest::PostMultipart(Server().EchoUrl(), part);
    web.SendBlocking(request);
    ASSERT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    const std::string body = request->Text();
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // The boundary after it is left unchecked, as it is chosen at run time.
    EXPECT_EQ(body.rfind("content-type: multipart/form-data; boundary=", 0), 0u) << body;
    EXPECT_NE(body.find("Content-Disposition: form-data; name=\"\"; filename=\"receipt.bin\""), std::string::npos)
        << body;
    EXPECT_NE(body.find("Content-Type: application/octet-stream"), std::string::npos);
    // The blank line ending the part's headers, the five raw bytes and the line break before the
    // closing boundary: 4 + 5 + 2 = 11 bytes, again with an explicit length for the embedded zero.
    EXPECT_NE(body.find(std::string("\r\n\r\nr\0c\xFEt\r\n", 11)), std::string::npos);
}

// The request is taken by value so that the suspended coroutine owns a share of it. sawDone is a
// reference, so the caller's variable has to outlive the routine.
engine::Routine WaitFor(std::shared_ptr<WebRequest> request, bool& sawDone) {
    // The conversion to the base pointer selects the AsyncOperation alternative of the yielded
    // variant, which the test below looks up with get_if.
    co_yield std::shared_ptr<engine::AsyncOperation>(request);
    sawDone = request->IsDone();
}

TEST_F(WebRequestTest, RoutineWaitsOnTheRequestAsAnAsyncOperation) {
    Server().AddFile("routine.txt", "r");
    WebRequestSystem web(TrustingSettings());
    auto request = web.Send(WebRequest::Get(Server().Url("routine.txt")));
    bool sawDone = false;
    engine::Routine routine = WaitFor(request, sawDone);
    // The test plays the scheduler. The first Step runs to the co_yield and returns true; the
    // second, taken after the request is done, runs to the end and returns false. Stepping again
    // before RunFrames would record sawDone as false.
    ASSERT_TRUE(routine.Step());
    auto* operation = std::get_if<std::shared_ptr<engine::AsyncOperation>>(&routine.Yielded());
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->get(), request.get());
    ASSERT_GE(RunFrames(web, *request), 0);
    EXPECT_FALSE(routine.Step());
    EXPECT_TRUE(sawDone);
}

TEST_F(WebRequestTest, AbortEndsARunningRequestAsANetworkError) {
    Server().AddFile("abort.bin", std::string(4096, 'a'));
    WebRequestSystem web(TrustingSettings());
    auto request = web.Send(WebRequest::Get(Server().StallUrl("abort.bin")));
    // One poll lets the transfer get under way, so the abort hits a request in progress and not
    // one that was merely queued.
    web.Poll();
    web.Abort(request);
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_EQ(request->Error(), "Request aborted");
    EXPECT_EQ(web.RunningCount(), 0u);
    // The system stays usable afterwards.
    Server().AddFile("after.txt", "ok");
    // A second request on the same system shows that the abort removed just its own transfer.
    auto next = WebRequest::Get(Server().Url("after.txt"));
    web.SendBlocking(next);
    EXPECT_EQ(next->Text(), "ok");
}

}  // namespace
