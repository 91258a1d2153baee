// Where content sits inside a rectangle: texts align by it, layout groups
// place their children by it.
#pragma once

namespace engine {

enum class Alignment {
    TopLeft, TopCenter, TopRight,
    CenterLeft, Center, CenterRight,
    BottomLeft, BottomCenter, BottomRight,
};

}  // namespace engine
