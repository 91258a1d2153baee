// The vertex of every UI mesh: text glyph quads, images, underlines.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct UIVertex {
    Vector3 position;                    // local space of the graphic's rectangle, y up
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;                         // texture coordinates, origin bottom-left

    static constexpr UIVertex simpleVert() { return UIVertex{}; }
};

}  // namespace engine
