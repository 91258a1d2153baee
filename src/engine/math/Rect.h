// Axis-aligned rectangle: position (x, y) is the minimum corner.
#pragma once

#include <string>

#include "engine/math/Vector2.h"

namespace engine {

// Stores a box as its minimum corner and size and derives the maximum edges on each call, so
// changing x or y moves the whole box instead of stretching it. A negative size is kept as given:
// the maximum edge then lies below the minimum one and Contains is false for every point.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        // Edges 2, 3, 10, 7 become position (2, 3) and size (8, 4).
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    // Inclusive of the minimum edges, exclusive of the maximum ones.
    constexpr bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    // Strict comparisons: boxes spanning 0..10 and 10..20 only touch and do not overlap.
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    // Compares the fields exactly, unlike the approximate equality of the vectors.
    friend constexpr bool operator==(const Rect& a, const Rect& b) = default;

    std::string ToString() const;
};

}  // namespace engine
