/*
 * Checks how the engine and the web layer are joined: settings keys turned into
 * WebRequestSettings, one default request system per engine, and requests that advance while the
 * engine runs frames. The default system is reached through static calls but belongs to the
 * current engine, so an engine has to exist before Default() is called, and destroying it ends the
 * requests still running. The fixture replaces its engine whenever a test needs other settings,
 * then steps frames until a request is done.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/web/WebLog.h"
#include "engine/web/WebRequests.h"
#include "engine/web/WebTestSupport.h"

using engine::WebRequest;
using engine::WebRequestResult;
using engine::WebRequests;

namespace {

// Needs no behaviour of its own; it gives a test a component on which StartRoutine can be called.
struct Waiter : engine::Component {};

// Collects the web layer's log lines while alive.
struct WebLogLines {
    WebLogLines() {
        // The sink captures this, so the collector must stay at one address while it is installed;
        // a copied or moved one would leave the sink writing to the old object.
        engine::WebLog::SetSink([this](engine::WebLog::Level, const std::string& line) { lines.push_back(line); });
    }
    // The destructor body runs before the members are destroyed, so the sink is detached while the
    // vector it writes to still exists.
    ~WebLogLines() { engine::WebLog::SetSink(nullptr); }
    std::vector<std::string> lines;
};

TEST(WebSettingsFromEngine, ReadsEveryKeyAndKeepsDefaultsForMissingOnes) {
    engine::Settings s;
    const engine::WebRequestSettings defaults = engine::WebSettingsFromEngine(s);
    EXPECT_EQ(defaults.connectTimeoutMs, engine::WebRequestSettings{}.connectTimeoutMs);
    EXPECT_EQ(defaults.maxBodyBytes, engine::WebRequestSettings{}.maxBodyBytes);
    EXPECT_TRUE(defaults.extraCaFile.empty());

    // Times are given in seconds and stored in milliseconds, fractions included: 2.5 becomes 2500
    // and 45.5 becomes 45500. The file limit of 5000000000 does not fit in 32 bits and would
    // shrink to 705032704 there. A maxRedirects of 0 is a real value and must not be taken for a
    // missing key.
    ASSERT_TRUE(s.LoadText(R"({"web": {"connectTimeoutSeconds": 2.5, "lowSpeedBytesPerSecond": 100,
        "lowSpeedSeconds": 7, "requestTimeoutSeconds": 45.5, "maxBodyBytes": 4096, "maxFileBytes": 5000000000, "maxRedirects": 0,
        "extraCaFile": "dev-ca.pem", "userAgent": "tester"}})"));
    const engine::WebRequestSettings w = engine::WebSettingsFromEngine(s);
    EXPECT_EQ(w.connectTimeoutMs, 2500);
    EXPECT_EQ(w.lowSpeedBytesPerSecond, 100);
    EXPECT_EQ(w.lowSpeedSeconds, 7);
    EXPECT_EQ(w.requestTimeoutMs, 45500);
    EXPECT_EQ(w.maxBodyBytes, 4096u);
    EXPECT_EQ(w.maxFileBytes, 5000000000u);
    EXPECT_EQ(w.maxRedirects, 0);
    EXPECT_EQ(w.extraCaFile, "dev-ca.pem");
    EXPECT_EQ(w.userAgent, "tester");
}

TEST(WebSettingsFromEngine, UnusableValuesKeepTheDefaultWithAWarning) {
    const engine::WebRequestSettings d;
    struct Case {
        const char* json;
        const char* key;
    };
    // 0 s would let libcurl wait minutes; a negative size would wrap to a huge limit.
    const Case cases[] = {
        {R"({"web": {"connectTimeoutSeconds": 0}})", "web.connectTimeoutSeconds"},
        {R"({"web": {"connectTimeoutSeconds": -3}})", "web.connectTimeoutSeconds"},
        {R"({"web": {"connectTimeoutSeconds": "fast"}})", "web.connectTimeoutSeconds"},
        {R"({"web": {"maxBodyBytes": -1}})", "web.maxBodyBytes"},
        {R"({"web": {"maxBodyBytes": 0}})", "web.maxBodyBytes"},
        {R"({"web": {"maxFileBytes": 1.5}})", "web.maxFileBytes"},
        {R"({"web": {"lowSpeedSeconds": -1}})", "web.lowSpeedSeconds"},
        {R"({"web": {"requestTimeoutSeconds": -1}})", "web.requestTimeoutSeconds"},
        {R"({"web": {"requestTimeoutSeconds": "soon"}})", "web.requestTimeoutSeconds"},
        {R"({"web": {"maxRedirects": true}})", "web.maxRedirects"},
        {R"({"web": {"maxRedirects": 1e30}})", "web.maxRedirects"},
    };
    // The rows cover wrong types, values out of range (1e30 for a redirect count) and a fraction
    // where whole bytes are needed. Each row spoils one key, and the settings are compared with
    // the defaults every time, so a bad value may not disturb its neighbours either.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A fresh collector for each row starts the count at zero, so the single line expected
        // below belongs to this row's key.
        WebLogLines log;
        engine::Settings s;
        ASSERT_TRUE(s.LoadText(c.json));
        const engine::WebRequestSettings w = engine::WebSettingsFromEngine(s);
        EXPECT_EQ(w.connectTimeoutMs, d.connectTimeoutMs);
        EXPECT_EQ(w.maxBodyBytes, d.maxBodyBytes);
        EXPECT_EQ(w.maxFileBytes, d.maxFileBytes);
        EXPECT_EQ(w.lowSpeedSeconds, d.lowSpeedSeconds);
        EXPECT_EQ(w.maxRedirects, d.maxRedirects);
        EXPECT_EQ(w.requestTimeoutMs, d.requestTimeoutMs);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.key), std::string::npos) << log.lines[0];
    }
}

TEST(WebRequestsDefault, NeedsAnEngineAndBelongsToIt) {
    // This has to come before the engine is built. Without one, Default() throws, while TryGet()
    // answers null and can be used to ask whether a system exists.
    EXPECT_THROW(WebRequests::Default(), std::logic_error);
    EXPECT_EQ(WebRequests::TryGet(), nullptr);
    testing_support::TempDir dir;
    engine::Engine e(testing_support::TestSettings(dir), std::make_unique<engine::ManualClock>());
    EXPECT_EQ(WebRequests::TryGet(), nullptr) << "made on first use only";
    engine::WebRequestSystem& first = WebRequests::Default();
    // TryGet() above did not create anything, but the first Default() did; later calls must return
    // that same system, or requests would be spread over several.
    EXPECT_EQ(&first, &WebRequests::Default());
    ASSERT_NE(WebRequests::TryGet(), nullptr);
    EXPECT_EQ(&WebRequests::TryGet()->system(), &first);
}

class WebRequestsTest : public web_test::WebServerTest {
protected:
    void MakeEngine(engine::Settings settings) {
        // The old engine is destroyed first. Assigning the new one directly would construct it
        // while the old one still lived, and the two would overlap.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(std::move(settings), std::make_unique<engine::ManualClock>());
    }
    engine::Settings TrustingEngineSettings() {
        engine::Settings s = testing_support::TestSettings(dir_);
        s.Set("web.extraCaFile", Server().CaFile().string());
        s.Set("web.connectTimeoutSeconds", 5);
        return s;
    }
    // Runs engine frames until the request is done; the frame count, or -1
    // when it took longer than the limit. Frames use a fixed step; the
    // transfer itself needs real time, hence the short pause between them.
    int FramesUntilDone(const WebRequest& request, std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int frames = 0;
        // A request that is already done gives 0 frames, so callers that demand more than 0 also
        // prove that it was still running when the loop began.
        while (!request.IsDone()) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            engine_->RunFrames(1, 1.0 / 30);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return frames;
    }

    // Declared before the engine so that it is destroyed after it, because the engine's settings
    // are built on this directory.
    testing_support::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(WebRequestsTest, RequestsSentThroughTheDefaultSystemCompleteOverEngineFrames) {
    Server().AddFile("notice.txt", "server maintenance at noon");
    MakeEngine(TrustingEngineSettings());
    auto request = WebRequest::Get(Server().Url("notice.txt"));
    WebRequests::Default().Send(request);
    EXPECT_FALSE(request->IsDone()) << "Send never waits";
    ASSERT_GT(FramesUntilDone(*request), 0);
    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    EXPECT_EQ(request->Text(), "server maintenance at noon");
    EXPECT_EQ(WebRequests::Default().RunningCount(), 0u);

    // A routine waiting on the request resumes once the frame hook completed it.
    auto second = WebRequests::Default().Send(WebRequest::Get(Server().Url("notice.txt")));
    bool resumed = false;
    auto* host = engine_->CreateGameObject("host");
    auto* waiter = host->AddComponent<Waiter>();
    // The lambda captures nothing because the closure is a temporary that is gone before the
    // routine resumes, and captures would go with it. Parameters are copied into the coroutine's
    // own frame, so the shared pointer stays valid across the wait.
    waiter->StartRoutine([](std::shared_ptr<WebRequest> r, bool* flag) -> engine::Routine {
        co_yield std::shared_ptr<engine::AsyncOperation>(r);
        *flag = r->IsDone();
    }(second, &resumed));
    ASSERT_GT(FramesUntilDone(*second), 0);
    // The loop above stops as soon as the request is done, which may be after the routines had
    // their turn in that frame. One more frame gives the waiting routine its chance to resume.
    engine_->RunFrames(1, 1.0 / 30);
    EXPECT_TRUE(resumed);
}

TEST_F(WebRequestsTest, BlockingSendFinishesWithinTheCallingFrame) {
    Server().AddFile("version.dat", "{\"ExeVer\":\"2.11\"}");
    MakeEngine(TrustingEngineSettings());
    auto request = WebRequest::Get(Server().Url("version.dat"));
    // The engine runs no frames in this test, so completion cannot come from the frame hook.
    WebRequests::Default().SendBlocking(request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    EXPECT_EQ(request->Text(), "{\"ExeVer\":\"2.11\"}");
}

TEST_F(WebRequestsTest, EngineSettingsDecideTrustAndBodyLimit) {
    Server().AddFile("big.bin", std::string(10000, 'x'));
    struct Case {
        const char* name;
        bool trustCa;
        std::int64_t maxBodyBytes;  // 0: the default
        WebRequestResult result;
        const char* errorPart;
    };
    // The same 10000-byte file is fetched in each row, so the settings alone decide the outcome:
    // the extra CA separates success from a certificate error, and a limit of 4096 turns the
    // trusted download into a processing error.
    const Case cases[] = {
        {"trusted", true, 0, WebRequestResult::Success, ""},
        {"no extra CA", false, 0, WebRequestResult::ConnectionError, "SSL certificate problem"},
        {"body over the limit", true, 4096, WebRequestResult::DataProcessingError, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Settings s = testing_support::TestSettings(dir_);
        s.Set("web.connectTimeoutSeconds", 5);
        if (c.trustCa) s.Set("web.extraCaFile", Server().CaFile().string());
        if (c.maxBodyBytes) s.Set("web.maxBodyBytes", c.maxBodyBytes);
        // The settings are moved into the engine here, so each Set call has to come earlier. The
        // new engine also brings a new default system, which keeps the previous row's values out
        // of this one.
        MakeEngine(std::move(s));
        auto request = WebRequests::Default().Send(WebRequest::Get(Server().Url("big.bin")));
        ASSERT_GT(FramesUntilDone(*request), 0);
        EXPECT_EQ(request->Result(), c.result) << request->Error();
        EXPECT_NE(request->Error().find(c.errorPart), std::string::npos) << request->Error();
        if (c.result == WebRequestResult::Success) {
            EXPECT_EQ(request->Bytes().size(), 10000u);
        }
    }
}

TEST_F(WebRequestsTest, AnEngineTakesItsRunningRequestsAlongAndTheNextStartsClean) {
    Server().AddFile("slow.txt", "0123456789");
    MakeEngine(TrustingEngineSettings());
    // The test keeps its own share of the request, so it can still be inspected after the engine
    // that ran it is gone.
    auto stalled = WebRequests::Default().Send(WebRequest::Get(Server().StallUrl("slow.txt")));
    // Two frames let the transfer start; the checks below make sure it is really running before
    // the engine is replaced.
    engine_->RunFrames(2, 1.0 / 30);
    ASSERT_FALSE(stalled->IsDone());
    ASSERT_EQ(WebRequests::Default().RunningCount(), 1u);

    // Replacing the engine destroys the old one together with its system. The request must come
    // out finished at once, with no further frame, so that code holding it does not wait for ever.
    MakeEngine(TrustingEngineSettings());
    EXPECT_TRUE(stalled->IsDone());
    EXPECT_TRUE(stalled->IsNetworkError());
    EXPECT_EQ(stalled->Error(), "Request aborted");
    EXPECT_EQ(WebRequests::TryGet(), nullptr) << "the new engine has made no system yet";
    // This call creates the new engine's system, which must start with no requests carried over,
    // and it also puts the new system in place for the frames below.
    EXPECT_EQ(WebRequests::Default().RunningCount(), 0u);
    engine_->RunFrames(3, 1.0 / 30);  // the old engine's hook is gone with it
}

}  // namespace
