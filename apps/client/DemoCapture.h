// Screenshots the demo's scripts ask for at their key moments (loading
// screen, login, main screen, bag, status): DemoCapture.Screenshot(name)
// saves the frame being drawn as <folder>/<name>.png at its end. Only for a
// client started with a capture folder; names are plain words, so a script
// never chooses where a file goes.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Engine;
}
namespace luabind {
class State;
}
class ClientRunner;

// Binds DemoCapture for every Lua state made afterwards and saves the
// requested frames; an empty folder binds a DemoCapture that saves nothing.
void InstallDemoCapture(ClientRunner& runner, engine::Engine& engine, const std::string& folder);

// For the binding: whether screenshots are saved, and asking for one (false
// without a capture folder or for a name other than letters, digits, "-", "_").
bool DemoCaptureEnabled();
bool RequestDemoScreenshot(const std::string& name);
void RegisterDemoCapture(luabind::State& lua);  // DemoCapture_lua.cpp

// DemoCapture.Ready(): the scripts say the game waits for a player; a
// scripted run (--after-ready) starts its input there.
void SetDemoReadyListener(std::function<void()> listener);
void SignalDemoReady();
