// A pool of atlas textures: drawers give textures back and the next atlas of
// the same size and format takes one again, so textures are rarely created
// or destroyed. limit keeps a running estimate, in megabytes, of what the
// handed-out textures take, capped at max (the budget of the drawer's second
// request form).
//
// Static state, main thread only. Textures are engine objects held weakly:
// one destroyed elsewhere simply drops out of the pool. Reset() is the
// fixtures' reset.
#pragma once

#include <vector>

#include "engine/Object.h"
#include "engine/Texture2D.h"

namespace orv {

class TexturePool {
public:
    // Given back and free for reuse, in the order they came back.
    static const std::vector<engine::Ref<engine::Texture2D>>& poolTextures();
    // Handed out and not yet given back.
    static const std::vector<engine::Ref<engine::Texture2D>>& usingTextures();

    static float total;  // for the scripts; the pool does not use it
    static float max;    // cap of limit; 150 at start
    static float limit();

    // A texture of that size and format: the given one when it matches,
    // else a pooled one, else a new one (logged). Adds the size to limit on
    // every call. Creating a texture may throw (bad size).
    static engine::Texture2D* Get(engine::Texture2D* texture, int width, int height, engine::TextureFormat format);
    static void Recycle(engine::Texture2D* texture);
    // Destroys every pooled texture; handed-out ones and limit stay.
    static void Clear();
    static void SetMaxTextureSize(float value) { max = value; }
    static void CalMemoryAllocated(int width, int height, engine::TextureFormat format, bool bAdd);
    // Logs "using : <n> limit : <limit> mb" at error level.
    static void ShowTextures();

    // Megabytes counted for one texture: width x height x bits / 8 / 2^20,
    // with 16 bits for RGB 5-6-5, 8 for RGBA 4-4-4-4 and 1 for every other
    // format (the scripts read these figures, so the counting stays as the
    // game defines it, not the real memory use).
    static float SizeInMegabytes(int width, int height, engine::TextureFormat format);

    // Forgets both sets without destroying anything and restores the start
    // values (test fixtures).
    static void Reset();
};

}  // namespace orv
