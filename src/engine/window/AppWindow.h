// The application window: where the UI is drawn and where input, focus,
// pause, quit and size changes come from. Two sides:
//   Open(options) with headless false   an SDL window (falls back to the
//                                       software renderer without a GPU)
//   Open(options) with headless true    an off-screen surface drawn by SDL's
//                                       software renderer; needs no display
//                                       and no video driver (tests, CI)
// Attach connects it to an engine: the engine's screen takes the window's
// size, the UI draws into it every frame, and (for a real window) SDL events
// are read at the start of every frame.
#pragma once

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/gfx/UIRenderer.h"

struct SDL_Renderer;
union SDL_Event;

namespace engine {

class Input;

struct WindowOptions {
    std::string title = "orv";
    int width = 1280;
    int height = 720;
    bool headless = true;
    bool resizable = true;
};

class AppWindow {
public:
    // Null (and logged) when SDL cannot make the window or renderer.
    static std::unique_ptr<AppWindow> Open(const WindowOptions& options);
    virtual ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    virtual SDL_Renderer* renderer() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool headless() const = 0;

    UIRenderer& uiRenderer() { return *uiRenderer_; }
    bool SaveScreenshot(const std::string& path) { return uiRenderer_->SaveScreenshot(path); }

    // Starts serving the engine (one engine at a time); Detach or the
    // window's destruction stops it.
    void Attach(Engine& engine);
    void Detach();

    // Reads pending SDL events into the engine (a no-op off-screen).
    virtual void PumpEvents() {}

protected:
    AppWindow() = default;
    void InitRenderer();
    Engine* engine_ = nullptr;

private:
    std::unique_ptr<UIRenderer> uiRenderer_;
    Engine::HookId pumpHook_ = 0;
};

// Turns one SDL event into input, focus, pause, quit or size changes.
// screenHeight flips SDL's downward y to the engine's upward y.
void TranslateEvent(const SDL_Event& event, Engine& engine, Input& input, int screenHeight);

}  // namespace engine
