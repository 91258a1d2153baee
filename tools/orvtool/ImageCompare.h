// Compares two RGBA pictures of the same size pixel by pixel: a pixel
// differs when one of its channels is more than `tolerance` apart; a picture
// matches when at most `allowedPixels` differ. Used by the demo's scripted
// run to hold its screenshots against stored references.
#pragma once

#include <cstdint>
#include <vector>

namespace orvtool {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4, rows from the top
};

struct PixelDifference {
    int x = 0, y = 0;
    int delta = 0;  // the largest channel difference
    std::uint8_t expected[4]{}, actual[4]{};
};

struct ImageComparison {
    bool sameSize = true;
    std::int64_t differing = 0;  // pixels beyond the tolerance
    int largestDelta = 0;
    std::vector<PixelDifference> worst;  // the largest differences, largest first
};

ImageComparison CompareImages(const RgbaImage& expected, const RgbaImage& actual, int tolerance,
                              std::size_t worstCount);

// The expected picture dimmed to grey, with the differing pixels in red
// (brighter the larger the difference): where to look.
RgbaImage DifferenceImage(const RgbaImage& expected, const RgbaImage& actual, int tolerance);

}  // namespace orvtool
