// A development run of a plain script folder, around the engine's frames:
//   - input from an input file (scripted runs) is fed at the start of its frames
//   - a script error (ScriptErrors) stops the scripts (the script host is
//     closed, so a failing Game.Update does not repeat every frame) and
//     shows the error screen in the same frame
//   - a change below the folder (polled every pollSeconds of real time)
//     closes the script host and restarts the boot (Util.Restart) in a
//     fresh scene, so the changed scripts run within the next frames; a
//     script that fails at start is only restarted by the next change
//   - the frame-statistics overlay (key toggleStatsKey) and, in a window,
//     a screenshot of the frame (key screenshotKey)
//   - headless, the log is printed with frame numbers instead of clock times
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ClientRunner.h"
#include "dev/ErrorScreen.h"
#include "dev/FolderWatcher.h"
#include "dev/FrameStats.h"
#include "dev/InputScript.h"
#include "dev/ScriptErrors.h"
#include "engine/Engine.h"

namespace dev {

struct FrameShot {
    std::int64_t frame = 0;
    std::string path;
};

struct DevOptions {
    std::string folder;                 // the script folder (full path)
    std::string dataFolder;             // not watched, should it lie below the folder
    std::optional<InputScript> input;
    std::vector<FrameShot> shots;       // headless screenshots after these frames
    bool watch = true;                  // reload on changes
    double pollSeconds = 0.25;
    bool frameStats = false;            // overlay shown from the start
    bool printLog = false;              // log lines on stdout as "[frame N] level: text"
    std::string toggleStatsKey = "f3";
    std::string screenshotKey = "f12";
    std::string screenshotFolder;       // windowed screenshots go here
};

class DevSession {
public:
    DevSession(engine::Engine& engine, ClientRunner& runner, DevOptions options);
    ~DevSession();
    DevSession(const DevSession&) = delete;
    DevSession& operator=(const DevSession&) = delete;

    // Headless: after frame `frame` ran (writes the screenshots asked for).
    void AfterFrame(std::int64_t frame);

    std::int64_t scriptErrors() const { return errors_.total(); }
    std::int64_t reloads() const { return reloads_; }
    // False when a screenshot could not be written or its frame never ran
    // (those are reported on stderr).
    bool AllShotsSaved(std::int64_t framesRun) const;
    bool errorScreenVisible() const { return errorScreen_.visible(); }

private:
    void OnFrameStart();
    void OnPreRender();
    void OnEndOfFrame();
    void StopScripts();
    void Reload();
    std::size_t LuaBytes() const;

    engine::Engine& engine_;
    ClientRunner& runner_;
    DevOptions options_;
    ScriptErrors errors_;
    ErrorScreen errorScreen_;
    FrameStats stats_;
    std::optional<FolderWatcher> watcher_;
    std::atomic<std::int64_t> frame_{0};
    double lastPoll_ = 0;
    bool stopped_ = false;
    bool reloading_ = false;
    bool shotPending_ = false;
    int windowShots_ = 0;
    std::int64_t reloads_ = 0;
    int shotsFailed_ = 0;
    std::uint64_t printer_ = 0;
    std::vector<engine::Engine::HookId> hooks_;
};

}  // namespace dev
