// Builds a graphic's mesh: a vertex list and a triangle index list. A
// graphic's mesh-population hook fills it; mesh effects then read and rewrite
// it before it is handed to the canvas.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/gfx/UIVertex.h"

namespace engine {

class VertexHelper {
public:
    void Clear() {
        verts_.clear();
        indices_.clear();
    }
    int currentVertCount() const { return static_cast<int>(verts_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(Vector3 position, Color32 color, Vector2 uv0) { verts_.push_back(UIVertex{position, color, uv0}); }
    void AddVert(const UIVertex& v) { verts_.push_back(v); }
    // Indices refer to vertices added so far; the caller keeps them in range.
    void AddTriangle(int i0, int i1, int i2);
    // Four vertices in order around the quad (top-left, top-right,
    // bottom-right, bottom-left for texts), as two triangles 0-1-2 and 2-3-0.
    void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);
    void AddUIVertexQuad(const UIVertex* quad);

    // Reading or writing an index outside [0, currentVertCount) is ignored
    // (reads leave the vertex untouched) and returns false.
    bool PopulateUIVertex(UIVertex& vertex, int index) const;
    bool SetUIVertex(const UIVertex& vertex, int index);

    // The mesh as a triangle list (three vertices per triangle), and back:
    // the stream replaces the mesh, each three vertices making one triangle.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);

    const std::vector<UIVertex>& vertices() const { return verts_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::vector<UIVertex>& mutableVertices() { return verts_; }

    void Reserve(std::size_t verts, std::size_t indices) {
        verts_.reserve(verts);
        indices_.reserve(indices);
    }

private:
    std::vector<UIVertex> verts_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine
