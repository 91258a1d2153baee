// What a graphic is drawn with. The UI draws with alpha blending; a material
// may replace the graphic's texture and tint its colour.
#pragma once

#include <string>

#include "engine/Object.h"
#include "engine/Texture2D.h"
#include "engine/math/Color.h"

namespace engine {

class Material final : public Object {
public:
    // When set, drawn instead of the graphic's own texture.
    Ref<Texture2D> mainTexture;
    // Multiplies the vertex colours.
    Color color = Color::white();
};

}  // namespace engine
