/*
 * Edits a mesh held as vertices plus triangle indices. Quads share corners through the indices;
 * the stream methods expand that into separate vertices per triangle and load such a list back.
 */
#include "engine/gfx/VertexHelper.h"

namespace engine {

void VertexHelper::AddTriangle(int i0, int i1, int i2) {
    indices_.push_back(static_cast<std::uint32_t>(i0));
    indices_.push_back(static_cast<std::uint32_t>(i1));
    indices_.push_back(static_cast<std::uint32_t>(i2));
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) { AddUIVertexQuad(quad.data()); }

// The count taken before appending is the quad's base: with 8 vertices present, the triangles are
// 8-9-10 and 10-11-8. The quad must not point into this helper's own vertices, as push_back may
// move them.
void VertexHelper::AddUIVertexQuad(const UIVertex* quad) {
    const int start = currentVertCount();
    for (int i = 0; i < 4; ++i) verts_.push_back(quad[i]);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

bool VertexHelper::PopulateUIVertex(UIVertex& vertex, int index) const {
    if (index < 0 || index >= currentVertCount()) return false;
    vertex = verts_[static_cast<std::size_t>(index)];
    return true;
}

bool VertexHelper::SetUIVertex(const UIVertex& vertex, int index) {
    if (index < 0 || index >= currentVertCount()) return false;
    verts_[static_cast<std::size_t>(index)] = vertex;
    return true;
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    for (std::uint32_t i : indices_)
        if (i < verts_.size()) stream.push_back(verts_[i]);
}

// The mesh is cleared before the stream is read, so the stream must not be this helper's own
// vertex vector.
void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    Clear();
    // Leftover vertices that make no full triangle are dropped: 8 become 6.
    const std::size_t whole = stream.size() - stream.size() % 3;
    verts_.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(whole));
    indices_.resize(whole);
    // No corners are shared afterwards, so a quad sent out and back has 6 vertices instead of 4.
    for (std::size_t i = 0; i < whole; ++i) indices_[i] = static_cast<std::uint32_t>(i);
}

}  // namespace engine
