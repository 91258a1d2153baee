// DemoCapture for the scripts.
#include "DemoCapture.h"
#include "luabind/State.h"

namespace {
struct DemoCapture {};  // a name for the static functions
}  // namespace

void RegisterDemoCapture(luabind::State& lua) {
    lua.Class<DemoCapture>("DemoCapture")
        /// @lua DemoCapture.Screenshot(name) -> boolean
        /// Saves this frame as <capture folder>/<name>.png once drawn (client option --capture); false without
        /// a capture folder or for a name other than letters, digits, "-" and "_".
        .Static("Screenshot", [](const std::string& name) { return RequestDemoScreenshot(name); })
        /// @lua DemoCapture.Ready()
        /// Says the game now waits for a player: a scripted run started with --after-ready counts its input's
        /// and its shots' frames from here.
        .Static("Ready", [] { SignalDemoReady(); })
        /// @lua DemoCapture.enabled -- boolean: the client saves requested screenshots
        .StaticReadOnly("enabled", [] { return DemoCaptureEnabled(); });
}
