// The attribute radar chart: six concentric coloured rings with white
// outlines and spokes, a translucent value polygon with an outline, and a
// dot at each of its corners, all built as quads from a few numbers. The
// scripts set the values; the mesh is rebuilt whenever the graphic is.
#pragma once

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

namespace orv {

class UIPolygon : public engine::Graphic {
public:
    float Thickness = 1.5f;
    int Sides = 5;
    float Rotation = 270.0f;
    std::vector<float> VerticesDistances = std::vector<float>(6, 0.0f);
    float Size = 6.0f;
    float BackgroundThickness = 1.5f;
    int BackgroundSides = 5;
    float BackgroundRotation = 270.0f;
    std::vector<float> BackgroundVerticesDistances = std::vector<float>(3, 0.0f);
    float BackgroundSize = 6.0f;
    std::vector<engine::Vector2> Dot = std::vector<engine::Vector2>(6, engine::Vector2{0, 0});

    // The scale of each ring, outermost first.
    static constexpr float kRingScales[6] = {1.2f, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f};

    // Marks the mesh for a rebuild (scripts call it after changing values).
    void Redraw() { SetVerticesDirty(); }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    void AddRings(engine::VertexHelper& vh, float size, float pivotX);
    void AddValues(engine::VertexHelper& vh, float size, float pivotX);
    void AddDots(engine::VertexHelper& vh, float pivotX);
};

}  // namespace orv
