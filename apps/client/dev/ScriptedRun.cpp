/*
 * Plays an input script and saves screenshots at chosen frames, both counted from the moment the
 * run is ready. A hook at the start of the frame counts it, keeps the pace and feeds the input;
 * the runner's after-frame callback saves the shots and ends the run. A negative readyAt_ means
 * still waiting, and both callbacks then leave input and shots alone.
 */
#include "dev/ScriptedRun.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <thread>

#include "engine/Application.h"
#include "engine/Screen.h"
#include "engine/ui/UISystem.h"

namespace dev {

namespace {
// After the window's event pump (order -1000), before the UI's input module
// reads the frame's input: the development runner's order too.
constexpr int kInputOrder = -900;
// What the last event starts (a panel closing, a line logged) gets this many frames.
constexpr std::int64_t kFramesAfterLast = 5;
}  // namespace

// Splits at the first colon, so "12:out.png" gives frame 12 and "out.png", and the path may hold
// further colons. shot is written only on success.
bool ParseFrameShot(const std::string& text, FrameShot& shot) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    std::int64_t frame = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + colon, frame);
    if (ec != std::errc() || end != text.data() + colon || frame < 1) return false;
    shot.frame = frame;
    shot.path = text.substr(colon + 1);
    return true;
}

ScriptedRun::ScriptedRun(engine::Engine& engine, ClientRunner& runner, std::optional<InputScript> input,
                         std::vector<FrameShot> shots, ScriptedStart start)
    : engine_(engine), runner_(runner), input_(std::move(input)), shots_(std::move(shots)), start_(start) {
    // Frame numbers then count from the start of the run, and a later Ready returns without
    // effect.
    if (!start_.afterReady) readyAt_ = 0;
    std::int64_t lastFrame = 0;
    hooks_.push_back(engine_.AddFrameHook(engine::FramePhase::FrameStart, [this] {
        // Counted even while waiting, because Ready takes this number as its zero point.
        ++frame_;
        if (readyAt_ < 0) return;
        if (start_.afterReady && start_.paceSeconds > 0) {
            const auto due = lastFrame_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(start_.paceSeconds));
            std::this_thread::sleep_until(due);
            // Set to the present time and not to due, so lateness is not made up. At a pace of
            // 0.02 s, a frame that took 0.05 s is followed without a wait, and the next is due
            // 0.02 s from now.
            lastFrame_ = std::chrono::steady_clock::now();
        }
        // If Ready was called at frame 100, frame 101 plays the events of frame 1.
        if (input_) input_->Play(frame_ - readyAt_, engine::UISystem::Get().input(), engine_.screen().height());
    }, kInputOrder));
    // After ready, the run ends a few frames after its last event or shot.
    for (const FrameShot& shot : shots_) lastFrame = std::max(lastFrame, shot.frame);
    // Parse keeps the events in frame order, so the last one has the highest frame.
    if (input_ && !input_->events().empty()) lastFrame = std::max(lastFrame, input_->events().back().frame);
    runner_.SetAfterFrame([this, lastFrame](std::int64_t ran) {
        if (readyAt_ < 0) return;
        const std::int64_t frame = ran - readyAt_;
        // With a last event or shot at frame 40 the run ends at 45; with neither, at frame 5.
        // Shots are never later than lastFrame, so quitting here does not cut one off.
        if (start_.afterReady && frame == lastFrame + kFramesAfterLast) {
            std::printf("client: the input and its shots are done; ending the run\n");
            engine_.application().Quit();
        }
        for (const FrameShot& shot : shots_) {
            if (shot.frame != frame) continue;
            engine::AppWindow* window = runner_.window();
            if (window && window->SaveScreenshot(shot.path)) {
                std::printf("client: frame %lld saved to %s\n", static_cast<long long>(frame), shot.path.c_str());
            } else {
                std::fprintf(stderr, "client: the screenshot of frame %lld could not be saved to %s\n",
                             static_cast<long long>(frame), shot.path.c_str());
                ++failed_;
            }
        }
    });
}

ScriptedRun::~ScriptedRun() {
    // Both callbacks capture this, so they must be gone before the members are.
    runner_.SetAfterFrame({});
    for (auto id : hooks_) engine_.RemoveFrameHook(id);
}

void ScriptedRun::Ready() {
    // Only the first call counts; a later one would shift the frame numbers in the middle of the
    // script.
    if (readyAt_ >= 0) return;
    readyAt_ = frame_;
    lastFrame_ = std::chrono::steady_clock::now();
    std::printf("client: ready at frame %lld; the input's frame 1 is the next\n", static_cast<long long>(frame_));
}

bool ScriptedRun::AllShotsSaved(std::int64_t framesRun) const {
    // Covers the shots that were tried and failed; the loop below adds those whose frame was never
    // reached.
    bool all = failed_ == 0;
    if (readyAt_ < 0 && !shots_.empty()) {
        std::fprintf(stderr, "client: the game never said it was ready; no shot was saved\n");
        return false;
    }
    for (const FrameShot& shot : shots_) {
        // Ready at frame 10 and 30 frames run leave 20 for the script, so a shot at frame 25 is
        // reported as missed.
        if (shot.frame <= framesRun - readyAt_) continue;
        std::fprintf(stderr, "client: the run ended before frame %lld; %s was not saved\n",
                     static_cast<long long>(shot.frame), shot.path.c_str());
        all = false;
    }
    return all;
}

}  // namespace dev
