/*
 * Compares two pictures by the largest channel difference of each pixel and can draw where they
 * differ. Both functions use the same Delta and the same strict test against the tolerance, so for
 * equal sizes the red pixels of the drawing are those the comparison counts. Pixel buffers must
 * hold width * height * 4 bytes, as they are indexed without a check.
 */
#include "orvtool/ImageCompare.h"

#include <algorithm>
#include <cstdlib>

namespace orvtool {

namespace {

// Alpha counts like the colours: (10, 20, 30, 255) against (12, 15, 30, 255) gives 5.
int Delta(const std::uint8_t* a, const std::uint8_t* b) {
    int most = 0;
    for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(int(a[c]) - int(b[c])));
    return most;
}

}  // namespace

ImageComparison CompareImages(const RgbaImage& expected, const RgbaImage& actual, int tolerance,
                              std::size_t worstCount) {
    ImageComparison result;
    if (expected.width != actual.width || expected.height != actual.height) {
        // Returns before any pixel is read, since one index serves both pictures; the counts stay
        // zero.
        result.sameSize = false;
        return result;
    }
    // Reversed on purpose: the standard heap functions then keep the smallest delta at the front.
    auto smaller = [](const PixelDifference& a, const PixelDifference& b) { return a.delta > b.delta; };
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const std::size_t at = (std::size_t(y) * std::size_t(expected.width) + std::size_t(x)) * 4;
            const std::uint8_t* e = &expected.pixels[at];
            const std::uint8_t* a = &actual.pixels[at];
            const int delta = Delta(e, a);
            if (delta <= tolerance) continue;
            ++result.differing;
            result.largestDelta = std::max(result.largestDelta, delta);
            if (worstCount == 0) continue;
            // a small heap of the largest differences (its top: the smallest kept)
            if (result.worst.size() == worstCount && delta <= result.worst.front().delta) continue;
            PixelDifference d{x, y, delta, {e[0], e[1], e[2], e[3]}, {a[0], a[1], a[2], a[3]}};
            if (result.worst.size() == worstCount) {
                // Moves the smallest to the back, where it is overwritten; push_heap below
                // restores the order.
                std::pop_heap(result.worst.begin(), result.worst.end(), smaller);
                result.worst.back() = d;
            } else {
                result.worst.push_back(d);
            }
            std::push_heap(result.worst.begin(), result.worst.end(), smaller);
        }
    }
    // Under the reversed comparison this sorts from largest to smallest.
    std::sort_heap(result.worst.begin(), result.worst.end(), smaller);
    return result;
}

RgbaImage DifferenceImage(const RgbaImage& expected, const RgbaImage& actual, int tolerance) {
    RgbaImage out{expected.width, expected.height, std::vector<std::uint8_t>(expected.pixels.size())};
    const bool comparable = expected.width == actual.width && expected.height == actual.height;
    for (std::size_t at = 0; at + 4 <= expected.pixels.size(); at += 4) {
        const std::uint8_t* e = &expected.pixels[at];
        // Weighted brightness cut to a third: white gives 2550 / 10 / 3 = 85, well below the
        // weakest red.
        const int grey = (int(e[0]) * 3 + int(e[1]) * 6 + int(e[2])) / 10 / 3;
        const int delta = comparable ? Delta(e, &actual.pixels[at]) : 0;
        if (delta > tolerance) {
            out.pixels[at] = std::uint8_t(std::min(255, 128 + delta));
            out.pixels[at + 1] = 0;
            out.pixels[at + 2] = 0;
        } else {
            out.pixels[at] = out.pixels[at + 1] = out.pixels[at + 2] = std::uint8_t(grey);
        }
        out.pixels[at + 3] = 255;
    }
    return out;
}

}  // namespace orvtool
