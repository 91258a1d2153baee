// Draws a frame's UI triangles with SDL_RenderGeometry onto an SDL renderer
// (a window's, or a software renderer on an off-screen surface), uploading
// the textures it samples on first use and again whenever they changed
// (Texture2D::Apply, a font atlas's version). Takes screenshots as PNG.
// Main thread only. Does not own the SDL renderer.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gfx/DrawList.h"
#include "engine/math/Color.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class UIRenderer {
public:
    explicit UIRenderer(SDL_Renderer* renderer);
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    Color clearColor = Color::black();
    // Present after drawing (windows); off-screen targets need not.
    bool present = true;

    // Clears, draws the list, presents.
    void RenderFrame(const DrawList& list);
    // Draws the list over what is there.
    void Draw(const DrawList& list);

    // The current target's pixels as a PNG file. False (and logged) on failure.
    bool SaveScreenshot(const std::string& path);
    // The current target's pixels as RGBA bytes, rows top-down.
    bool ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba);

    // Drops every uploaded texture (they are uploaded again when used).
    void ClearTextureCache();
    // The SDL texture for a source, uploaded now if missing or changed; null
    // for plain colour or a texture that cannot be uploaded.
    SDL_Texture* SdlTextureFor(const TextureSource& source);
    std::size_t uploads() const { return uploads_; }
    // Batches drawn by the last RenderFrame (frame statistics).
    std::size_t lastBatchCount() const { return lastBatches_; }

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        int width = 0, height = 0;
        bool failed = false;
    };

    SDL_Renderer* renderer_;
    std::unordered_map<const void*, Cached> cache_;
    std::vector<std::uint8_t> scratch_;
    std::size_t lastBatches_ = 0;
    std::size_t uploads_ = 0;
};

}  // namespace engine
