/*
 * Turns a comma-separated list of steps into mouse, text and key input for the engine. SplitSteps
 * cuts the text, and ScheduleInput installs a frame hook that hands each step to Deliver twice,
 * first as a press and one frame later as a release.
 */
#include "InputScript.h"

#include <cstdio>
#include <memory>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/ui/Input.h"
#include "engine/ui/UISystem.h"

namespace viewer {

namespace {

struct Click {
    float x = 0, y = 0;
};

bool ParseClick(const std::string& step, Click& click) {
    int x = 0, y = 0;
    char end = 0;
    // The trailing %c catches leftovers: "click:10:20" converts two values and passes,
    // "click:10:20x" converts three and is refused.
    if (std::sscanf(step.c_str(), "click:%d:%d%c", &x, &y, &end) != 2) return false;
    click = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// Presses (down) or lets go of (up) one step's input.
void Deliver(const std::string& step, bool down, engine::Input& input, float screenHeight) {
    Click click;
    if (ParseClick(step, click)) {
        // Steps count y from the top, the input system from the bottom: at height 720, y 20
        // becomes 700.
        input.SetMousePosition({click.x, screenHeight - click.y});
        if (down) input.PressMouseButton(0);
        else input.ReleaseMouseButton(0);
        return;
    }
    if (step.rfind("type:", 0) == 0) {
        if (down) input.AddText(step.substr(5));
        return;
    }
    if (step == "enter") {
        if (down) input.PressKey(engine::NavigationKey::Submit);
        return;
    }
    if (down) {
        input.PressNamedKey(step);
        if (step == "left") input.PressKey(engine::NavigationKey::Left);
        if (step == "right") input.PressKey(engine::NavigationKey::Right);
    } else {
        input.ReleaseNamedKey(step);
    }
}

}  // namespace

std::vector<std::string> SplitSteps(const std::string& text) {
    std::vector<std::string> steps;
    std::stringstream in(text);
    // A comma always ends a step, so typed text cannot contain one.
    for (std::string step; std::getline(in, step, ',');)
        if (!step.empty()) steps.push_back(step);
    return steps;
}

void ScheduleInput(engine::Engine& engine, std::vector<std::string> steps) {
    if (steps.empty()) return;
    // The hook's lambda is not mutable, so the count sits behind a pointer.
    auto frame = std::make_shared<int>(0);
    engine::Engine* owner = &engine;
    engine.AddFrameHook(engine::FramePhase::FrameStart, [frame, owner, steps = std::move(steps)] {
        const int n = ++*frame;
        // Frame 1 gives -1 and does nothing; frames 2 and 3 give step 0, down then up; frames 4
        // and 5 give step 1.
        const int index = n / 2 - 1;
        if (index < 0 || index >= static_cast<int>(steps.size())) return;
        Deliver(steps[static_cast<size_t>(index)], n % 2 == 0, engine::UISystem::Get().input(),
                static_cast<float>(owner->screen().height()));
    });
}

}  // namespace viewer
