#include "ClientRunner.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/web/WebRequests.h"

namespace {

// Ctrl-C and SIGTERM end the run after the current frame, headless too. Set
// before any SDL start-up: SDL leaves a handler that is already there alone.
std::atomic<bool> g_stopRequested{false};
extern "C" void OnStopSignal(int) { g_stopRequested = true; }

}  // namespace

ClientRunner::ClientRunner(RunOptions options) : options_(std::move(options)) {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    engine::WindowOptions w;
    w.title = options_.title;
    w.width = options_.width;
    w.height = options_.height;
    if (options_.window) {
        w.headless = false;
        window_ = engine::AppWindow::Open(w);
        if (!window_) std::fprintf(stderr, "client: no window could be opened; running headless\n");
    }
    if (!window_ && (!options_.screenshot.empty() || options_.offscreen || !options_.captureFolder.empty())) {
        w.headless = true;
        window_ = engine::AppWindow::Open(w);
        if (!window_) std::fprintf(stderr, "client: no off-screen target; the screenshot will be missing\n");
    }
}

ClientRunner::~ClientRunner() = default;

std::unique_ptr<engine::Clock> ClientRunner::MakeClock() const {
    if (windowed()) return std::make_unique<engine::SteadyClock>();
    return std::make_unique<engine::ManualClock>();
}

ClientRunner::Attachment::Attachment(ClientRunner& runner, engine::Engine& engine) : window_(runner.window_.get()) {
    if (window_) window_->Attach(engine);
}

ClientRunner::Attachment::~Attachment() {
    if (window_) window_->Detach();
}

namespace {

// A headless frame stands for `step` seconds: while requests are running,
// the network gets up to that much real time before the frame, as it would
// between two frames of a window.
void GiveTheNetworkAFrame(double step) {
    engine::WebRequests* web = engine::WebRequests::TryGet();
    if (!web || web->system().RunningCount() == 0) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(step);
    while (web->system().RunningCount() > 0 && std::chrono::steady_clock::now() < until) {
        web->system().Poll();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}  // namespace

std::int64_t ClientRunner::Run(engine::Engine& engine) {
    engine::Application& app = engine.application();
    if (!windowed()) {
        int ran = 0;
        while (ran < options_.frames && !app.quitRequested() && !g_stopRequested) {
            GiveTheNetworkAFrame(options_.step);
            engine.RunFrames(1, options_.step);
            ++ran;
            if (afterFrame_) afterFrame_(ran);
        }
        return ran;
    }
    // After the window's event pump (order -1000): end at the frame limit,
    // and keep the closing frame unpresented so its pixels can still be read.
    std::int64_t started = 0;
    const auto hook = engine.AddFrameHook(engine::FramePhase::FrameStart, [&] {
        ++started;
        if ((options_.limitFrames && started >= options_.frames) || g_stopRequested) app.Quit();
        if (app.quitRequested() && !options_.screenshot.empty()) window_->uiRenderer().present = false;
    });
    const std::int64_t frames = engine.Run();
    engine.RemoveFrameHook(hook);
    return frames;
}

bool ClientRunner::SaveScreenshotAs(const std::string& path) { return window_ && window_->SaveScreenshot(path); }

bool ClientRunner::SaveScreenshot() {
    if (options_.screenshot.empty()) return true;
    if (!window_) return false;
    const bool saved = window_->SaveScreenshot(options_.screenshot);
    if (saved) std::printf("client: screenshot saved to %s\n", options_.screenshot.c_str());
    return saved;
}
