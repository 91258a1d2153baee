/*
 * Draws a frame's batches through SDL and keeps an SDL copy of each texture they sample.
 * RenderFrame clears the target, calls Draw and then presents or flushes; Draw asks SdlTextureFor
 * for each non-empty batch's texture. That method compares a version number with the cached one
 * and converts and uploads only on a difference. The conversion buffer is shared by all uploads,
 * so its contents last only until the next one.
 */
#include "engine/gfx/UIRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>

#include "engine/Debug.h"
#include "engine/Texture2D.h"
#include "engine/gfx/TextureConvert.h"
#include "engine/text/FontAtlas.h"

namespace engine {

// Draw reinterprets the vertex array as SDL_Vertex without copying, so size and field offsets must
// match.
static_assert(sizeof(ScreenVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(ScreenVertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(ScreenVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(ScreenVertex, u) == offsetof(SDL_Vertex, tex_coord));

UIRenderer::UIRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

// The SDL renderer must outlive this object, because destroying it also frees the textures
// released here.
UIRenderer::~UIRenderer() { ClearTextureCache(); }

// Entries for failed uploads hold no texture. Clearing the map forgets those failures too, so they
// are tried again.
void UIRenderer::ClearTextureCache() {
    for (auto& [key, cached] : cache_)
        if (cached.texture) SDL_DestroyTexture(cached.texture);
    cache_.clear();
}

SDL_Texture* UIRenderer::SdlTextureFor(const TextureSource& source) {
    if (source.empty()) return nullptr;
    // A new key inserts an entry with version 0 and no texture, which cannot pass the cache test
    // below.
    Cached& cached = cache_[source.key()];
    // Texture versions start at 1 so that a texture never applied still
    // uploads once; object ids guard against a new texture at an old address.
    std::uint64_t version = 0;
    int w = 0, h = 0;
    bool point = false;
    if (source.texture) {
        // The object id fills the high bits and the apply count the low ones. Id 3 never applied
        // gives 3145729, and after one apply 3145730, so either change forces an upload.
        version = (source.texture->GetInstanceID() << 20) ^ static_cast<std::uint64_t>(source.texture->applyCount() + 1);
        w = source.texture->width();
        h = source.texture->height();
        point = source.texture->filterMode() == FilterMode::Point;
    } else {
        version = source.atlas->version();
        w = source.atlas->width();
        h = source.atlas->height();
    }
    // A failure counts as cached too: a bad texture is not converted or logged again each frame
    // until its version changes.
    if (cached.version == version && (cached.texture || cached.failed)) return cached.texture;

    if (source.texture) {
        if (!ConvertToRGBA32TopDown(*source.texture, scratch_)) {
            // Keep what was uploaded before (a texture made unreadable after its upload).
            if (!cached.texture && !cached.failed)
                Debug::LogWarning("UI: texture \"" + source.texture->name() + "\" (" +
                                  Texture2D::FormatName(source.texture->format()) + ") cannot be uploaded");
            if (!cached.texture) cached.failed = true;
            // Storing the version even on failure lets the next call stop at the cache test.
            cached.version = version;
            return cached.texture;
        }
    } else {
        ConvertToRGBA32TopDown(*source.atlas, scratch_);
    }
    // An SDL texture's size is fixed at creation, so a resized source needs a new one; at the same
    // size the pixels are just replaced.
    if (cached.texture && (cached.width != w || cached.height != h)) {
        SDL_DestroyTexture(cached.texture);
        cached.texture = nullptr;
    }
    if (!cached.texture) {
        cached.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!cached.texture) {
            Debug::LogError(std::string("UI: SDL_CreateTexture failed: ") + SDL_GetError());
            cached.failed = true;
            cached.version = version;
            return nullptr;
        }
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        // Font atlases leave point false and are therefore filtered linearly.
        SDL_SetTextureScaleMode(cached.texture, point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        cached.width = w;
        cached.height = h;
    }
    SDL_UpdateTexture(cached.texture, nullptr, scratch_.data(), w * 4);
    cached.version = version;
    cached.failed = false;
    ++uploads_;
    return cached.texture;
}

void UIRenderer::RenderFrame(const DrawList& list) {
    const Color32 c = clearColor.ToColor32();
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    Draw(list);
    // SDL may queue draw commands. Flushing executes them, so an off-screen target holds the
    // finished frame without a present.
    if (present)
        SDL_RenderPresent(renderer_);
    else
        SDL_RenderFlush(renderer_);
}

void UIRenderer::Draw(const DrawList& list) {
    lastBatches_ = list.batches.size();
    // Geometry without a texture blends by the renderer's draw mode; textured batches use the mode
    // set on their texture.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list.vertices.data());
    for (const DrawBatch& b : list.batches) {
        if (b.indexCount == 0) continue;
        SDL_Texture* texture = SdlTextureFor(b.texture);
        // Indices count from the batch's first vertex, hence the shifted pointer: in a batch
        // starting at vertex 8, index 0 means vertex 8. A null texture draws plain vertex colours.
        // A failed batch is logged and the rest still draw.
        if (SDL_RenderGeometry(renderer_, texture, vertices + b.firstVertex, b.vertexCount,
                               list.indices.data() + b.firstIndex, b.indexCount) != 0)
            Debug::LogError(std::string("UI: SDL_RenderGeometry failed: ") + SDL_GetError());
    }
}

bool UIRenderer::ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

bool UIRenderer::SaveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
    if (!ReadPixels(w, h, pixels)) {
        Debug::LogError(std::string("Screenshot: reading pixels failed: ") + SDL_GetError());
        return false;
    }
    // The surface borrows the memory of pixels instead of copying it, so the vector must live
    // until the surface is freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Debug::LogError(std::string("Screenshot: ") + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) Debug::LogError("Screenshot: saving \"" + path + "\" failed: " + IMG_GetError());
    return ok;
}

}  // namespace engine
