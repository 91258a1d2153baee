// The real side: an SDL window with its renderer, and the event pump.
#include <SDL.h>

#include "engine/Debug.h"
#include "engine/Screen.h"
#include "engine/ui/UISystem.h"
#include "engine/window/AppWindow.h"

namespace engine {

// AppWindow.h does not declare this function, so the signature here must match the definition
// beside the off-screen window.
std::unique_ptr<AppWindow> OpenOffscreenWindow(const WindowOptions& options);

namespace {

class SdlWindow final : public AppWindow {
public:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) { InitRenderer(); }
    ~SdlWindow() override {
        // The UI lets go of the renderer first, then the renderer goes before the window it draws
        // to. SDL counts subsystem starts, so the last call balances the one in Open and leaves
        // video running for other users.
        Detach();
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Renderer* renderer() const override { return renderer_; }
    int width() const override {
        int w = 0, h = 0;
        // Asked from SDL on each call and not cached, so the result follows resizing.
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return w;
    }
    int height() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return h;
    }
    bool headless() const override { return false; }

    void PumpEvents() override {
        if (!engine_) return;
        Input& input = UISystem::Get().input();
        // The loop reads the screen height again for each event, because a size change earlier in
        // the same batch alters it and later y flips need the new value.
        SDL_Event event;
        while (SDL_PollEvent(&event)) TranslateEvent(event, *engine_, input, engine_->screen().height());
        // Text events (and a platform's on-screen keyboard) only while a field is edited.
        const bool wantText = input.textInputActive();
        // SDL is called only when its state differs from the wanted one, not on every frame.
        if (wantText != (SDL_IsTextInputActive() == SDL_TRUE)) {
            if (wantText)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        }
    }

private:
    SDL_Window* window_;
    SDL_Renderer* renderer_;
};

}  // namespace

std::unique_ptr<AppWindow> AppWindow::Open(const WindowOptions& options) {
    if (options.headless) return OpenOffscreenWindow(options);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debug::LogError(std::string("Window: SDL video failed: ") + SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_SHOWN | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (!window) {
        Debug::LogError(std::string("Window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // With vsync, presenting waits for the display, which paces the frames; the software fallback
    // below does not ask for it.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        Debug::LogError(std::string("Window: renderer: ") + SDL_GetError());
        // No SdlWindow exists yet to clean up, so the window and the video subsystem are released
        // by hand.
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<SdlWindow>(window, renderer);
}

}  // namespace engine
