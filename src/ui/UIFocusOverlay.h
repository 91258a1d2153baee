// The drawing of the tutorial spotlight: the rectangle filled with the
// graphic's colour (dark and translucent by default) except for a round
// clear area. The hole is read from the graphic's material, as UIFocusEffect
// writes it: "_Center" (a world position, x and y) and "_Radius" (world
// units). No material, or a radius of 0 or less, darkens the whole
// rectangle. The UI renderer draws it like any mesh: the clear area is cut
// out of the geometry as horizontal bands, so no shader is involved.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

namespace orv {

class UIFocusOverlay : public engine::Graphic {
public:
    static constexpr const char* kCenter = "_Center";
    static constexpr const char* kRadius = "_Radius";
    // Bands the clear circle is cut into; the edge error is below 0.2 % of the radius.
    static constexpr int kBands = 64;

    UIFocusOverlay();

    // The hole in this rectangle's local coordinates (radius 0: none).
    void Hole(engine::Vector2& centre, float& radius) const;

protected:
    // Rebuilds when the material's hole changed (a tween moves the radius).
    void LateUpdate() override;
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    engine::Vector2 builtCentre_{0, 0};
    float builtRadius_ = -1;
};

}  // namespace orv
