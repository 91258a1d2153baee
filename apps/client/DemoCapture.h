// Screenshots the demo's scripts ask for at their key moments (loading
// screen, login, main screen, bag, status): DemoCapture.Screenshot(name)
// saves the frame being drawn as <folder>/<name>.png at its end. Only for a
// client started with a capture folder; names are plain words, so a script
// never chooses where a file goes.
#pragma once

#include <string>

namespace engine {
class Engine;
}
class ClientRunner;

// Binds DemoCapture for every Lua state made afterwards and saves the
// requested frames; an empty folder binds a DemoCapture that saves nothing.
void InstallDemoCapture(ClientRunner& runner, engine::Engine& engine, const std::string& folder);
