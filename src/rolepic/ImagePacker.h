// Packs the frames of a role picture into one atlas: frames sorted by size,
// a shrink loop that finds the smallest area still holding them all, and the
// pixels written as 16-bit RGB 5-6-5, rows bottom-up.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/Rect.h"
#include "rolepic/ArevaloRectanglePacker.h"
#include "rolepic/Bmp.h"
#include "rolepic/KelColor.h"
#include "rolepic/PackerGeometry.h"
#include "rolepic/PixelTargets.h"

namespace orv {

class ImagePacker {
public:
    struct AtlasInfo {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint8_t> rawData;
        std::vector<engine::Rect> rects;  // one per input frame, in input order; normalised, origin bottom-left
    };

    // A packing test whose limits would not change one decision of an earlier
    // test of the same shrink loop takes that test's result instead of
    // packing again; off, every test packs (the placements are the same).
    bool reuseEquivalentTests = true;
    bool requirePow2 = false;
    bool requireSquare = false;
    int32_t padding = 0;
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    std::vector<int> imageIndexes;               // packing order
    std::vector<Rectangle> imagePlacement;       // by input index; empty until packed

    // Returns Success, FailedToPackImage or FailedToSaveImage; outputAtlas is
    // set only on success.
    FailCode PackImage(const std::vector<const Bmp*>& images, const ColorTable& colorTable, bool requirePowerOfTwo,
                       bool requireSquareImage, int32_t maximumWidth, int32_t maximumHeight, int32_t imagePadding,
                       PixelFormat format, std::optional<AtlasInfo>& outputAtlas);

    // Sorting and the shrink loop alone (no pixels): true when every frame has
    // a place; the atlas size is then outputWidth x outputHeight.
    bool Arrange(const std::vector<const Bmp*>& images, bool requirePowerOfTwo, bool requireSquareImage,
                 int32_t maximumWidth, int32_t maximumHeight, int32_t imagePadding);

    // Checked between packing tests; once set, packing gives up (shutdown).
    void SetCancelFlag(const std::atomic<bool>* cancel) { cancel_ = cancel; }

private:
    bool PackImageRectangles();
    bool TestPackingImages(int32_t testWidth, int32_t testHeight, std::vector<Rectangle>& placement);
    AtlasInfo CreateOutputImage(const ColorTable& colorTable) const;

    const std::vector<const Bmp*>* images_ = nullptr;
    // The packing tests of the current shrink loop: a test whose limits
    // would not change a single decision of an earlier one takes its result.
    struct PastTest {
        int32_t width = 0, height = 0;
        bool packed = false;
        std::vector<Rectangle> placement;
        std::vector<ArevaloRectanglePacker::AreaEpoch> epochs;
    };
    std::vector<PastTest> pastTests_;
    const std::atomic<bool>* cancel_ = nullptr;
};

}  // namespace orv
