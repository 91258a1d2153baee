// Base of the rectangle packers: places rectangles inside an area of at most
// PackingAreaWidth x PackingAreaHeight.
#pragma once

#include "rolepic/PackerGeometry.h"

namespace orv {

class RectanglePacker {
public:
    RectanglePacker(int32_t packingAreaWidth, int32_t packingAreaHeight)
        : PackingAreaWidth(packingAreaWidth), PackingAreaHeight(packingAreaHeight) {}
    virtual ~RectanglePacker() = default;

    // Finds a place for the rectangle and takes it; false (placement (0, 0))
    // when it does not fit.
    virtual bool TryPack(int32_t rectangleWidth, int32_t rectangleHeight, Point& placement) = 0;

    // Throws OutOfSpaceException when the rectangle does not fit.
    Point Pack(int32_t rectangleWidth, int32_t rectangleHeight) {
        Point placement;
        if (!TryPack(rectangleWidth, rectangleHeight, placement)) throw OutOfSpaceException();
        return placement;
    }

    const int32_t PackingAreaWidth;
    const int32_t PackingAreaHeight;
};

}  // namespace orv
