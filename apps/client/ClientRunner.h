// How the client runs its frames:
//   headless (default)  fixed steps on a manual clock for a bounded number of
//                       frames; no display needed. While web requests run,
//                       each frame waits up to one step of real time for them
//   windowed            an SDL window, frames in real time at the
//                       application's target frame rate until the window is
//                       closed (or, when a limit was given, that many frames)
// Either way the last frame can be saved as a PNG: headless runs then draw
// into an off-screen target. A window that cannot be opened falls back to
// headless, with a warning.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/window/AppWindow.h"

namespace engine {
class Engine;
}

struct RunOptions {
    bool window = false;
    std::string screenshot;     // PNG of the last frame; empty for none
    bool offscreen = false;     // headless frames are drawn even without a screenshot
    std::string captureFolder;  // screenshots the scripts ask for (DemoCapture); empty for none
    int frames = 100;           // headless always; windowed only with limitFrames
    bool limitFrames = false;
    double step = 1.0 / 30;     // seconds per headless frame
    int width = 1280, height = 720;
    std::string title = "orv";
};

class ClientRunner {
public:
    // Opens the window or off-screen target (before the engine exists, so
    // the engine gets the clock that fits).
    explicit ClientRunner(RunOptions options);
    ~ClientRunner();

    bool windowed() const { return window_ && !window_->headless(); }
    // Real time for a window, manual (stepped) otherwise.
    std::unique_ptr<engine::Clock> MakeClock() const;

    // Serves the engine (screen size, UI drawing, window events) while
    // alive. Declare it after the engine so that it lets go first.
    class Attachment {
    public:
        Attachment(ClientRunner& runner, engine::Engine& engine);
        ~Attachment();
        Attachment(const Attachment&) = delete;
        Attachment& operator=(const Attachment&) = delete;

    private:
        engine::AppWindow* window_;
    };
    // Runs the frames; a windowed run ends with the quit notification.
    // Returns the number of frames run.
    std::int64_t Run(engine::Engine& engine);
    // Writes the requested screenshot; true when none was requested.
    bool SaveScreenshot();
    // Headless: called after each frame with the number of frames run.
    void SetAfterFrame(std::function<void(std::int64_t)> afterFrame) { afterFrame_ = std::move(afterFrame); }
    // The window or off-screen target; null when there is none.
    engine::AppWindow* window() const { return window_.get(); }
    // Writes the frame drawn last to path (false without a target).
    bool SaveScreenshotAs(const std::string& path);

private:
    RunOptions options_;
    std::unique_ptr<engine::AppWindow> window_;
    std::function<void(std::int64_t)> afterFrame_;
};
