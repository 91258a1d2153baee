// An input file and frame screenshots for the game client's own (non-dev)
// headless run: the same input file format and "<frame>:<file.png>" shots as
// the development runner, so a CI run can play the installed game by clicks
// and keys and compare its pictures at fixed frames.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ClientRunner.h"
#include "dev/DevSession.h"
#include "dev/InputScript.h"
#include "engine/Engine.h"

namespace dev {

// "<frame>:<path>" with a frame from 1.
bool ParseFrameShot(const std::string& text, FrameShot& shot);

struct ScriptedStart {
    bool afterReady = false;  // count frames from Ready(), not from the first frame
    double paceSeconds = 0;   // after ready: real time a frame takes at least (0: none)
};

class ScriptedRun {
public:
    // Both may be empty (nothing is played or saved then).
    ScriptedRun(engine::Engine& engine, ClientRunner& runner, std::optional<InputScript> input,
                std::vector<FrameShot> shots, ScriptedStart start = {});
    ~ScriptedRun();
    ScriptedRun(const ScriptedRun&) = delete;
    ScriptedRun& operator=(const ScriptedRun&) = delete;

    // The game is ready for input: frame 1 of the input is the next frame.
    // Only the first call counts.
    void Ready();

    // False (and says which) when a shot failed or its frame was never run.
    bool AllShotsSaved(std::int64_t framesRun) const;

private:
    engine::Engine& engine_;
    ClientRunner& runner_;
    std::optional<InputScript> input_;
    std::vector<FrameShot> shots_;
    ScriptedStart start_;
    std::int64_t frame_ = 0;
    std::int64_t readyAt_ = -1;  // the frame Ready() came in; -1: not yet
    std::chrono::steady_clock::time_point lastFrame_{};
    int failed_ = 0;
    std::vector<engine::Engine::HookId> hooks_;
};

}  // namespace dev
