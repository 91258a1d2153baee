/*
 * Drives a development run from three points in each frame. The frame start feeds scripted input,
 * handles the shortcut keys and polls the script folder; before rendering, a script error stops
 * the scripts and brings up the error screen, and statistics are sampled; the end of the frame
 * saves a requested screenshot. A changed folder closes the scripts and loads the main scene
 * again. The flags for stopped, reloading and pending screenshot carry state from one of these
 * points to the next.
 */
#include "dev/DevSession.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "boot/sequence/FirstSceneController.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/UISystem.h"
#include "framework/Facade.h"
#include "framework/NotiConst.h"
#include "framework/ScriptHost.h"
#include "luabind/State.h"
#include "scripthost/LuaManager.h"
#include "scripthost/Util.h"

namespace dev {

namespace {

const char* LevelName(engine::LogType type) {
    switch (type) {
        case engine::LogType::Error: return "error";
        case engine::LogType::Assert: return "assert";
        case engine::LogType::Warning: return "warning";
        case engine::LogType::Log: return "log";
        case engine::LogType::Exception: return "exception";
    }
    return "?";
}

// Before the UI's input module reads the frame's input (a component
// update), after the window's event pump (order -1000).
constexpr int kInputOrder = -900;
// Before the canvases are sized and rebuilt, so a screen shown now is drawn
// in this frame.
constexpr int kOverlayOrder = engine::UISystem::kCanvasSizeOrder - 1000;

}  // namespace

DevSession::DevSession(engine::Engine& engine, ClientRunner& runner, DevOptions options)
    : engine_(engine), runner_(runner), options_(std::move(options)) {
    // Reads options_, not the parameter, which has already been moved from.
    if (options_.watch) watcher_.emplace(options_.folder, options_.dataFolder);
    if (options_.printLog) {
        printer_ = engine::Debug::AddListener([this](const engine::LogLine& line) {
            std::printf("[frame %lld] %s: %s\n", static_cast<long long>(frame_.load()), LevelName(line.type),
                        line.text.c_str());
        });
    }
    hooks_.push_back(engine_.AddFrameHook(engine::FramePhase::FrameStart, [this] { OnFrameStart(); }, kInputOrder));
    hooks_.push_back(engine_.AddFrameHook(engine::FramePhase::PreRender, [this] { OnPreRender(); }, kOverlayOrder));
    hooks_.push_back(engine_.AddFrameHook(engine::FramePhase::EndOfFrame, [this] { OnEndOfFrame(); }));
    stats_.SetVisible(options_.frameStats);
}

// The hooks and the listener capture this, so they must be gone before the object is.
DevSession::~DevSession() {
    for (auto id : hooks_) engine_.RemoveFrameHook(id);
    if (printer_) engine::Debug::RemoveListener(printer_);
}

void DevSession::OnFrameStart() {
    // Advanced before anything else, so scripted input and printed log lines of this frame carry
    // the same number.
    const std::int64_t frame = ++frame_;
    if (reloading_) {  // the old scripts' scene went at the end of the last frame
        reloading_ = false;
        errors_.SetIgnoring(false);
    }
    engine::Input& input = engine::UISystem::Get().input();
    // Played before the keys are read below, so scripted input can work the shortcuts in the same
    // frame.
    if (options_.input) options_.input->Play(frame, input, engine_.screen().height());
    if (input.GetKeyDown(options_.toggleStatsKey)) stats_.Toggle();
    if (runner_.windowed() && input.GetKeyDown(options_.screenshotKey)) {
        // Keep this frame on the back buffer until it is read (end of frame).
        runner_.window()->uiRenderer().present = false;
        shotPending_ = true;
    }
    const double now = engine_.time().realTime();
    // Polls are at least pollSeconds apart; frames in between leave the folder alone. The time is
    // stored before polling, so a reload does not bring the next poll forward.
    if (watcher_ && now - lastPoll_ >= options_.pollSeconds) {
        lastPoll_ = now;
        if (watcher_->Poll()) Reload();
    }
}

void DevSession::OnPreRender() {
    // The failure is taken out even while the scripts are stopped. The screen therefore keeps the
    // first error, and later ones are dropped instead of waiting to appear after a reload.
    if (std::optional<ScriptFailure> failure = errors_.TakeFirst(); failure && !stopped_) {
        StopScripts();
        errorScreen_.Show(*failure, options_.watch);
        engine::Debug::Log("dev: a script error stopped the scripts");
    }
    if (stats_.visible()) {
        FrameSample sample;
        sample.realDelta = engine_.time().realDeltaTime();
        sample.luaBytes = LuaBytes();
        // This frame is not drawn yet, so the count belongs to an earlier one. Without a window or
        // off-screen target the sample keeps its default.
        if (runner_.window()) sample.batches = runner_.window()->uiRenderer().lastBatchCount();
        stats_.Add(sample);
    }
}

void DevSession::OnEndOfFrame() {
    // The flag is set only in a windowed run, so past this line the window pointer is not null.
    if (!shotPending_) return;
    shotPending_ = false;
    engine::AppWindow* window = runner_.window();
    std::filesystem::path folder = options_.screenshotFolder.empty() ? "." : options_.screenshotFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The number goes up before the save, so a failed screenshot uses up its number too.
    const std::string path = (folder / ("screenshot-" + std::to_string(++windowShots_) + ".png")).string();
    if (window->SaveScreenshot(path)) engine::Debug::Log("dev: screenshot saved to " + path);
    // Automatic presenting was off for this frame, so it is shown by hand. This must follow the
    // save, because the back buffer's content is no longer dependable after a present.
    SDL_RenderPresent(window->renderer());
    // A closing frame stays unpresented: the last-frame screenshot reads it.
    if (!engine_.application().quitRequested()) window->uiRenderer().present = true;
}

void DevSession::AfterFrame(std::int64_t frame) {
    // Goes through the whole list without stopping at a match, so several files can be asked for
    // from one frame.
    for (const FrameShot& shot : options_.shots) {
        if (shot.frame != frame) continue;
        engine::AppWindow* window = runner_.window();
        if (window && window->SaveScreenshot(shot.path)) {
            std::printf("client: frame %lld saved to %s\n", static_cast<long long>(frame), shot.path.c_str());
        } else {
            std::fprintf(stderr, "client: the screenshot of frame %lld could not be saved to %s\n",
                         static_cast<long long>(frame), shot.path.c_str());
            ++shotsFailed_;
        }
    }
}

bool DevSession::AllShotsSaved(std::int64_t framesRun) const {
    bool all = shotsFailed_ == 0;
    for (const FrameShot& shot : options_.shots) {
        // In a run of 100 frames, a shot for frame 100 counts as reached, while one for frame 101
        // is reported and makes the result false.
        if (shot.frame <= framesRun) continue;
        std::fprintf(stderr, "client: the run ended before frame %lld; %s was not saved\n",
                     static_cast<long long>(shot.frame), shot.path.c_str());
        all = false;
    }
    return all;
}

// Also works when no script host is registered: the flag is set and there is nothing to close.
void DevSession::StopScripts() {
    stopped_ = true;
    if (auto* host = orv::Facade::Instance().GetManager<orv::ScriptHost>(orv::ManagerName::Lua)) host->Close();
}

// Closes the old scripts first, then resets the error state, then asks for the scene again. Errors
// are ignored from here to the next frame start, because the old scene's objects are still there
// until this frame ends and may complain about their closed scripts.
void DevSession::Reload() {
    engine::Debug::Log("dev: " + options_.folder + " changed; reloading the scripts");
    StopScripts();
    errors_.TakeFirst();  // what the old scripts said is over
    errors_.SetIgnoring(true);
    reloading_ = true;
    errorScreen_.Hide();
    // StopScripts has just set this; cleared again so that an error in the new scripts can bring
    // up the error screen.
    stopped_ = false;
    ++reloads_;
    orv::Util::Restart();
    engine_.scenes().LoadScene(orv::FirstSceneController::kMainScene);
}

std::size_t DevSession::LuaBytes() const {
    auto* host = orv::Facade::Instance().GetManager<orv::LuaManager>(orv::ManagerName::Lua);
    // The state is only asked while open; between a stop and the next boot the sample shows 0
    // bytes.
    if (!host || !host->IsOpen()) return 0;
    return host->state()->MemoryUsed();
}

}  // namespace dev
