// An input file and frame screenshots for the game client's own (non-dev)
// headless run: the same input file format and "<frame>:<file.png>" shots as
// the development runner, so a CI run can play the installed game by clicks
// and keys and compare its pictures at fixed frames.
#pragma once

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

class ScriptedRun {
public:
    // Both may be empty (nothing is played or saved then).
    ScriptedRun(engine::Engine& engine, ClientRunner& runner, std::optional<InputScript> input,
                std::vector<FrameShot> shots);
    ~ScriptedRun();
    ScriptedRun(const ScriptedRun&) = delete;
    ScriptedRun& operator=(const ScriptedRun&) = delete;

    // False (and says which) when a shot failed or its frame was never run.
    bool AllShotsSaved(std::int64_t framesRun) const;

private:
    engine::Engine& engine_;
    ClientRunner& runner_;
    std::optional<InputScript> input_;
    std::vector<FrameShot> shots_;
    std::int64_t frame_ = 0;
    int failed_ = 0;
    std::vector<engine::Engine::HookId> hooks_;
};

}  // namespace dev
