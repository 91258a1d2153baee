// Shared pieces of the web request tests: one nginx fixture per test suite
// and a bounded frame loop.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "common/NginxServer.h"
#include "engine/web/WebRequestSystem.h"

namespace web_test {

class WebServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (testing_support::NginxServer::Available()) server_ = std::make_unique<testing_support::NginxServer>();
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        if (!server_) GTEST_SKIP() << "nginx or openssl is not installed";
    }

    static testing_support::NginxServer& Server() { return *server_; }
    static engine::WebRequestSettings TrustingSettings() {
        engine::WebRequestSettings settings;
        settings.extraCaFile = server_->CaFile().string();
        settings.connectTimeoutMs = 5000;
        return settings;
    }

    // Polls as the frame loop would until the request is done; returns the
    // number of frames, or -1 when it did not finish in `limit`.
    static int RunFrames(engine::WebRequestSystem& web, const engine::WebRequest& request,
                         std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int frames = 0;
        while (!request.IsDone()) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            web.Poll();
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return frames;
    }

    static inline std::unique_ptr<testing_support::NginxServer> server_;
};

}  // namespace web_test
