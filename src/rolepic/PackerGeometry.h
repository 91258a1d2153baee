// Integer geometry of the rectangle packers; origin top-left, y downward.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace orv {

struct Point {
    int32_t x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int32_t width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// The rectangle covers x up to but not including right(), and y likewise up to bottom().
struct Rectangle {
    int32_t x = 0, y = 0;
    Size size;

    Rectangle() = default;
    Rectangle(int32_t x_, int32_t y_, int32_t w, int32_t h) : x(x_), y(y_), size{w, h} {}
    int32_t width() const { return size.width; }
    int32_t height() const { return size.height; }
    // Widened to 64 bits before adding, so a rectangle near the int32_t limit cannot overflow.
    int64_t right() const { return static_cast<int64_t>(x) + size.width; }
    int64_t bottom() const { return static_cast<int64_t>(y) + size.height; }
    bool IsEmpty() const { return size.width <= 0 || size.height <= 0; }
    // Touching edges do not overlap; an empty rectangle overlaps nothing.
    bool Overlaps(const Rectangle& o) const {
        // Needed because the edge test alone would report a zero-width rectangle lying strictly
        // inside another as overlapping.
        if (IsEmpty() || o.IsEmpty()) return false;
        // With width 10 at x = 0 and another at x = 10, 10 < 10 is false, so neighbours may share
        // an edge.
        return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

// The values are written out, so reordering the names does not change the numbers.
enum class FailCode : int32_t {
    Success = 0,
    FailedParsingArguments = 1,
    ImageExporter = 2,
    MapExporter = 3,
    NoImages = 4,
    ImageNameCollision = 5,
    FailedToLoadImage = 6,
    FailedToPackImage = 7,
    FailedToCreateImage = 8,
    FailedToSaveImage = 9,
    FailedToSaveMap = 10,
};

const char* FailCodeName(FailCode code);

// Carries a fixed message, so a catcher learns that a rectangle did not fit but not which one.
class OutOfSpaceException : public std::runtime_error {
public:
    OutOfSpaceException() : std::runtime_error("Rectangle does not fit in packing area") {}
};

}  // namespace orv
