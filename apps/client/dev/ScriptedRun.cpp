#include "dev/ScriptedRun.h"

#include <charconv>
#include <cstdio>

#include "engine/Screen.h"
#include "engine/ui/UISystem.h"

namespace dev {

namespace {
// After the window's event pump (order -1000), before the UI's input module
// reads the frame's input: the development runner's order too.
constexpr int kInputOrder = -900;
}  // namespace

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
                         std::vector<FrameShot> shots)
    : engine_(engine), runner_(runner), input_(std::move(input)), shots_(std::move(shots)) {
    hooks_.push_back(engine_.AddFrameHook(engine::FramePhase::FrameStart, [this] {
        const std::int64_t frame = ++frame_;
        if (input_) input_->Play(frame, engine::UISystem::Get().input(), engine_.screen().height());
    }, kInputOrder));
    runner_.SetAfterFrame([this](std::int64_t frame) {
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
    runner_.SetAfterFrame({});
    for (auto id : hooks_) engine_.RemoveFrameHook(id);
}

bool ScriptedRun::AllShotsSaved(std::int64_t framesRun) const {
    bool all = failed_ == 0;
    for (const FrameShot& shot : shots_) {
        if (shot.frame <= framesRun) continue;
        std::fprintf(stderr, "client: the run ended before frame %lld; %s was not saved\n",
                     static_cast<long long>(shot.frame), shot.path.c_str());
        all = false;
    }
    return all;
}

}  // namespace dev
