/*
 * Turns indexed-colour frames into one 16-bit atlas and a normalised rectangle per frame.
 * PackImage first runs Arrange, which sorts the frame indexes and shrinks the atlas through
 * repeated trial packings, and then paints the pixels at the places found. The steps share member
 * state: imagePlacement holds the last placement that fitted and outputWidth and outputHeight its
 * size, so painting must follow a successful Arrange. The frames are borrowed by pointer and have
 * to outlive the call.
 */
#include "rolepic/ImagePacker.h"

#include <algorithm>
#include <array>
#include <climits>
#include <stdexcept>
#include <string>

#include "rolepic/ArevaloRectanglePacker.h"

namespace orv {

namespace {

// Copies the highest set bit of k - 1 into the bits below it, then adds one. Starting from k - 1
// keeps exact powers: 5 gives 4, 7 and then 8, while 8 gives 7 and then 8 again.
int64_t RoundUpPow2(int64_t k) {
    // Sides are at most 32 bits wide; 0 stays 0.
    uint32_t v = static_cast<uint32_t>(k - 1);
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int32_t>(v + 1);
}

}  // namespace

bool ImagePacker::Arrange(const std::vector<const Bmp*>& images, bool requirePowerOfTwo, bool requireSquareImage,
                          int32_t maximumWidth, int32_t maximumHeight, int32_t imagePadding) {
    images_ = &images;
    imageIndexes.resize(images.size());
    for (size_t i = 0; i < images.size(); ++i) imageIndexes[i] = static_cast<int>(i);
    requirePow2 = requirePowerOfTwo;
    requireSquare = requireSquareImage;
    padding = imagePadding;
    outputWidth = maximumWidth;
    outputHeight = maximumHeight;
    imagePlacement.clear();
    // Recorded tests hold only for the same frames, order and padding, so they must not survive
    // into another Arrange.
    pastTests_.clear();

    // Widest first, then tallest. The input index breaks ties because std::sort may reorder equal
    // elements, which would make the placement unpredictable.
    std::sort(imageIndexes.begin(), imageIndexes.end(), [&](int a, int b) {
        const Bmp& x = *images[static_cast<size_t>(a)];
        const Bmp& y = *images[static_cast<size_t>(b)];
        if (x.dataWidth != y.dataWidth) return x.dataWidth > y.dataWidth;
        if (x.dataHeight != y.dataHeight) return x.dataHeight > y.dataHeight;
        return a < b;
    });
    return PackImageRectangles();
}

FailCode ImagePacker::PackImage(const std::vector<const Bmp*>& images, const ColorTable& colorTable,
                                bool requirePowerOfTwo, bool requireSquareImage, int32_t maximumWidth,
                                int32_t maximumHeight, int32_t imagePadding, PixelFormat /*format*/,
                                std::optional<AtlasInfo>& outputAtlas) {
    outputAtlas.reset();
    if (!Arrange(images, requirePowerOfTwo, requireSquareImage, maximumWidth, maximumHeight, imagePadding))
        return FailCode::FailedToPackImage;
    try {
        outputAtlas = CreateOutputImage(colorTable);
    } catch (const std::exception&) {
        outputAtlas.reset();
        return FailCode::FailedToSaveImage;
    }
    imagePlacement.clear();
    return FailCode::Success;
}

bool ImagePacker::TestPackingImages(int32_t testWidth, int32_t testHeight, std::vector<Rectangle>& placement) {
    for (const PastTest& past : reuseEquivalentTests ? pastTests_ : std::vector<PastTest>{}) {
        if (ArevaloRectanglePacker::SameRun(past.epochs, past.width, past.height, testWidth, testHeight)) {
            placement = past.placement;
            return past.packed;
        }
    }
    ArevaloRectanglePacker packer(testWidth, testHeight);
    placement.assign(images_->size(), Rectangle());
    bool packed = true;
    for (int index : imageIndexes) {
        const Bmp& b = *(*images_)[static_cast<size_t>(index)];
        // Padding goes on the right and bottom, so the stored rectangle exceeds the frame: 30 x 20
        // with padding 2 takes 32 x 22.
        const int32_t w = b.dataWidth + padding, h = b.dataHeight + padding;
        Point at;
        if (!packer.TryPack(w, h, at)) {
            packed = false;
            break;
        }
        placement[static_cast<size_t>(index)] = Rectangle(at.x, at.y, w, h);
    }
    pastTests_.push_back({testWidth, testHeight, packed, placement, packer.epochs()});
    return packed;
}

// Works in two phases. First both limits are cut: the next test tries the measured size less the
// smallest frame width and height. When that fails or the size stops changing, shrinkVertical is
// set and only the height is cut. A failed test leaves the last good placement and output size
// untouched, so the search can still end with true; false means that not even the first test
// fitted, or that packing was cancelled.
bool ImagePacker::PackImageRectangles() {
    int64_t smallestWidth = INT_MAX, smallestHeight = INT_MAX;
    for (const Bmp* b : *images_) {
        smallestWidth = std::min<int64_t>(smallestWidth, b->dataWidth);
        smallestHeight = std::min<int64_t>(smallestHeight, b->dataHeight);
    }
    bool shrinkVertical = false;
    int64_t testWidth = outputWidth, testHeight = outputHeight;
    std::vector<Rectangle> placement;
    for (;;) {
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) return false;
        const auto clampSide = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
        if (!TestPackingImages(clampSide(testWidth), clampSide(testHeight), placement)) {
            if (imagePlacement.empty()) return false;
            if (shrinkVertical) return true;
            shrinkVertical = true;
            // Takes back the last cut and leaves room for the padding trimmed from the measured
            // size. With output width 10, smallest width 10 and padding 1, the limit goes from 0
            // to 12.
            testWidth += smallestWidth + 2LL * padding;
            testHeight += smallestHeight + 2LL * padding;
            continue;
        }
        imagePlacement = placement;
        testWidth = 0;
        testHeight = 0;
        for (const Rectangle& r : imagePlacement) {
            testWidth = std::max(testWidth, r.right());
            testHeight = std::max(testHeight, r.bottom());
        }
        // The outermost frames need no padding after them. In the height phase the width keeps it.
        if (!shrinkVertical) testWidth -= padding;
        testHeight -= padding;
        if (requirePow2) {
            testWidth = RoundUpPow2(testWidth);
            testHeight = RoundUpPow2(testHeight);
        }
        if (requireSquare) testWidth = testHeight = std::max(testWidth, testHeight);
        // An unchanged size means this phase has nothing more to gain. Without this test, frames
        // whose smallest side is 0 could repeat the same limits forever.
        if (testWidth == outputWidth && testHeight == outputHeight) {
            if (shrinkVertical) return true;
            shrinkVertical = true;
        }
        outputWidth = clampSide(testWidth);
        outputHeight = clampSide(testHeight);
        if (!shrinkVertical) testWidth -= smallestWidth;
        testHeight -= smallestHeight;
    }
}

ImagePacker::AtlasInfo ImagePacker::CreateOutputImage(const ColorTable& colorTable) const {
    const int64_t W = outputWidth, H = outputHeight;
    if (W < 0 || H < 0 || W * H > 8192LL * 8192LL) throw std::length_error("atlas size out of range");
    AtlasInfo atlas;
    atlas.width = outputWidth;
    atlas.height = outputHeight;
    atlas.rawData.assign(static_cast<size_t>(W * H * 2), 0);
    atlas.rects.resize(images_->size());
    uint8_t* out = atlas.rawData.data();

    // 5-6-5 value per palette index; 0, 254 and 255 stay uncovered (-1), and
    // indices beyond a short colour table are errors (-2).
    std::array<int32_t, 256> packed{};
    for (size_t v = 0; v < packed.size(); ++v) {
        if (v == 0 || v == 254 || v == 255) {
            packed[v] = -1;
        } else if (v >= colorTable.size()) {
            packed[v] = -2;
        } else {
            const auto& c = colorTable[v].data();
            // Keeps the top 5, 6 and 5 bits of the three bytes. For 255, 132, 8, high is 0xFC and
            // low is 0x21, so the value 0xFC21 is stored as 21 FC.
            const int high = (c[0] & 0xF8) | (c[1] >> 5);
            const int low = (((c[1] >> 2) << 5) & 0xFF) | (c[2] >> 3);
            packed[v] = (high << 8) | low;
        }
    }

    for (int k : imageIndexes) {
        const Bmp& b = *(*images_)[static_cast<size_t>(k)];
        const Rectangle& at = imagePlacement[static_cast<size_t>(k)];
        const int64_t need = static_cast<int64_t>(b.dataWidth) * b.dataHeight;
        const bool hasPixels = b.dataWidth > 0 && b.dataHeight > 0;
        if (hasPixels) {
            // A frame whose pixels were cut short by the end of its blob stops here, before the
            // row loop reads past its data.
            if (static_cast<int64_t>(b.data.size()) < need) throw std::out_of_range("frame data shorter than its size");
            if (at.x < 0 || at.y < 0 || at.x + b.dataWidth > W || at.y + b.dataHeight > H)
                throw std::out_of_range("frame placed outside the atlas");
        }
        for (int32_t i = 0; hasPixels && i < b.dataHeight; ++i) {
            const uint8_t* row = b.data.data() + static_cast<size_t>(i) * static_cast<size_t>(b.dataWidth);
            // Placements count rows from the top, the buffer from the bottom. With H 10, at.y 2
            // and a frame 3 high, i runs from 0 to 2 and fills rows 7, 6 and 5.
            uint8_t* dst = out + ((H - 1 - at.y - i) * W + at.x) * 2;
            for (int32_t j = 0; j < b.dataWidth; ++j) {
                const int32_t value = packed[row[j]];
                if (value < 0) {
                    if (value == -2) throw std::out_of_range("colour beyond the colour table");
                    continue;
                }
                dst[2 * j] = static_cast<uint8_t>(value);
                dst[2 * j + 1] = static_cast<uint8_t>(value >> 8);
            }
        }
        // Uses the same flip, so that frame's lower edge is 10 - 2 - 3 = 5. The size leaves out
        // the padding, and a frame without pixels still gets its entry.
        atlas.rects[static_cast<size_t>(k)] =
            engine::Rect(static_cast<float>(at.x) / static_cast<float>(W),
                         static_cast<float>(H - at.y - b.dataHeight) / static_cast<float>(H),
                         static_cast<float>(b.dataWidth) / static_cast<float>(W),
                         static_cast<float>(b.dataHeight) / static_cast<float>(H));
    }
    return atlas;
}

}  // namespace orv
