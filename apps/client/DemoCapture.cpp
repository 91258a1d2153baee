/*
 * Collects the screenshot names that scripts ask for during a frame and writes them out when the
 * frame ends. The request function, the installer and the end-of-frame hook share one process-wide
 * state object. It holds a plain pointer to the runner, so the runner must stay alive as long as
 * frames run. Until a runner and a non-empty folder are set, requests are refused rather than
 * queued.
 */
#include "DemoCapture.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "ClientRunner.h"
#include "engine/Engine.h"
#include "scripthost/LuaManager.h"

namespace {

struct CaptureState {
    ClientRunner* runner = nullptr;
    std::filesystem::path folder;
    std::vector<std::string> pending;
    std::function<void()> ready;
};
CaptureState& State() {
    static CaptureState state;
    return state;
}

// The name becomes part of a file path, so dots and slashes are refused and it cannot leave the
// capture folder. 64 characters pass, 65 do not.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

}  // namespace

bool DemoCaptureEnabled() { return State().runner && !State().folder.empty(); }

bool RequestDemoScreenshot(const std::string& name) {
    CaptureState& s = State();
    if (!DemoCaptureEnabled() || !IsPlainName(name)) return false;
    s.pending.push_back(name);
    return true;
}

void SetDemoReadyListener(std::function<void()> listener) { State().ready = std::move(listener); }

void SignalDemoReady() {
    if (State().ready) State().ready();
}

void InstallDemoCapture(ClientRunner& runner, engine::Engine& engine, const std::string& folder) {
    CaptureState& s = State();
    s.runner = &runner;
    s.folder = folder;
    // Comes before the empty-folder return, so scripts can still call DemoCapture and get false
    // instead of finding no such table.
    orv::LuaManager::AddBinder(RegisterDemoCapture);
    if (folder.empty()) return;
    std::filesystem::create_directories(s.folder);
    engine.AddFrameHook(engine::FramePhase::EndOfFrame, [] {
        CaptureState& st = State();
        for (const std::string& name : st.pending) {
            const std::string path = (st.folder / (name + ".png")).string();
            if (st.runner->SaveScreenshotAs(path)) std::printf("client: screenshot '%s' saved to %s\n", name.c_str(), path.c_str());
            else std::fprintf(stderr, "client: screenshot '%s' could not be saved\n", name.c_str());
        }
        // Names whose save failed are dropped too; nothing is tried again in a later frame.
        st.pending.clear();
    });
}
