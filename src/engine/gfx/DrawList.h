// The UI of one frame as screen-space triangles, in drawing order, grouped
// into batches that share a texture. Positions are pixels with the origin at
// the top-left (y down); texture coordinates have their origin at the top-left
// of the uploaded image. ScreenVertex has the layout of SDL_Vertex.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gfx/TextureSource.h"
#include "engine/math/Color.h"

namespace engine {

struct ScreenVertex {
    float x = 0, y = 0;
    Color32 color;
    float u = 0, v = 0;
};

struct DrawBatch {
    TextureSource texture;
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;  // indices are relative to firstVertex
};

struct DrawList {
    std::vector<ScreenVertex> vertices;
    std::vector<int> indices;
    std::vector<DrawBatch> batches;

    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    // Starts a new batch unless the last one already samples this texture.
    DrawBatch& BatchFor(TextureSource texture);
};

inline DrawBatch& DrawList::BatchFor(TextureSource texture) {
    if (batches.empty() || !(batches.back().texture == texture)) {
        DrawBatch b;
        b.texture = texture;
        b.firstVertex = static_cast<int>(vertices.size());
        b.firstIndex = static_cast<int>(indices.size());
        batches.push_back(b);
    }
    return batches.back();
}

}  // namespace engine
