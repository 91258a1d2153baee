// Scripted input for headless runs: one step every other frame from the
// second frame on, each arriving the way the window would deliver it.
// Steps are separated by commas:
//   click:X:Y   a left click at screen pixel (X, Y) from the top-left
//   type:TEXT   typed text (for the input field being edited)
//   enter       the submit key
//   any other   a key by name ("left", "m", "4"), pressed and then released
#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace viewer {

std::vector<std::string> SplitSteps(const std::string& text);

// Runs the steps from the engine's frame hooks; they stay installed for
// the engine's life.
void ScheduleInput(engine::Engine& engine, std::vector<std::string> steps);

}  // namespace viewer
