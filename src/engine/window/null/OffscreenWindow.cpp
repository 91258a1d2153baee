// The headless side: a surface in memory drawn by SDL's software renderer.
#include <SDL.h>

#include "engine/Debug.h"
#include "engine/window/AppWindow.h"

namespace engine {

namespace {

class OffscreenWindow final : public AppWindow {
public:
    OffscreenWindow(SDL_Surface* surface, SDL_Renderer* renderer) : surface_(surface), renderer_(renderer) {
        // InitRenderer calls the virtual renderer(), so it runs here, once renderer_ is set and
        // this class's override is in force.
        InitRenderer();
    }
    ~OffscreenWindow() override {
        // Detach comes first so that the UI lets go of this window's renderer before SDL destroys
        // it. The surface goes last because the renderer draws into it. The base destructor's own
        // Detach then finds engine_ null and returns.
        Detach();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    SDL_Renderer* renderer() const override { return renderer_; }
    int width() const override { return surface_->w; }
    int height() const override { return surface_->h; }
    bool headless() const override { return true; }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

}  // namespace

std::unique_ptr<AppWindow> OpenOffscreenWindow(const WindowOptions& options) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Debug::LogError(std::string("Window: off-screen surface failed: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Debug::LogError(std::string("Window: software renderer failed: ") + SDL_GetError());
        // No window object owns the surface yet, so it is freed by hand.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<OffscreenWindow>(surface, renderer);
}

}  // namespace engine
