// Packs the frames of a role picture into one atlas: frames sorted by size,
// a shrink loop that finds the smallest area still holding them all, and the
// pixels written as 16-bit RGB 5-6-5, rows bottom-up.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/Rect.h"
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
    bool TestPackingImages(int32_t testWidth, int32_t testHeight, std::vector<Rectangle>& placement) const;
    AtlasInfo CreateOutputImage(const ColorTable& colorTable) const;

    const std::vector<const Bmp*>* images_ = nullptr;
    const std::atomic<bool>* cancel_ = nullptr;
};

}  // namespace orv
