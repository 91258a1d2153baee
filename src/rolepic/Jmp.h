// A role picture: palette-indexed frames for every animation and direction
// of one character part, and its 256-entry colour table.
//
// bmps[animationId] is an animation slot (empty when the picture has no
// frames for it); each slot holds frame slots, and a frame slot may be empty
// too. A picture made by the default constructor has no frames table at all.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "rolepic/Bmp.h"
#include "rolepic/KelColor.h"
#include "rolepic/PixelTargets.h"
#include "rolepic/RolePart.h"

namespace orv {

using FrameSlots = std::vector<BmpPtr>;
using AnimationSlot = std::optional<FrameSlots>;

class Jmp {
public:
    static constexpr int JMP_HEADER_SIZE = 14;
    static constexpr int BMP_HEADER_SIZE = 40;

    uint16_t picId = 0;
    ERolePart rolePart = ERolePart::None;
    int32_t width = 0;
    int32_t height = 0;
    ColorTable colorTable;                             // empty until read or combined
    std::optional<std::vector<AnimationSlot>> bmps;    // none: no frames table
    std::vector<uint8_t> rawData;                      // RGB work buffer of the drawing operations

    Jmp() = default;

    // Reads a picture blob and its frame-count table. actions lists poses by
    // their first animation id; none loads every animation. Malformed input
    // throws (std::out_of_range / std::length_error); sizes and offsets that
    // are merely out of range are repaired instead.
    Jmp(uint16_t picId, ERolePart rolePart, std::span<const uint8_t> jmpData, std::span<const uint8_t> jxtData,
        const std::optional<std::vector<int>>& actions);

    // Reads only the headers and tables of a picture blob, the way the
    // constructor does, and throws what the constructor would throw; makes no
    // frames and copies no pixels. Lets a caller settle a blob's errors where
    // it reads it and make the picture elsewhere (on a worker, say).
    static void CheckBlob(std::span<const uint8_t> jmpData, std::span<const uint8_t> jxtData,
                          const std::optional<std::vector<int>>& actions);
    // The same from the head of a blob of blobSize bytes: its first
    // BlobHeadSize bytes are all that the check reads.
    static void CheckBlob(std::span<const uint8_t> blobHead, size_t blobSize, std::span<const uint8_t> jxtData,
                          const std::optional<std::vector<int>>& actions);
    // How many leading bytes of a blob its headers and colour table take
    // (at most blobSize), from the blob's first 14 bytes (fewer: a blob too
    // short for its file header).
    static size_t BlobHeadSize(std::span<const uint8_t> first14, size_t blobSize);

    // Builds a picture from bmpCount frames stacked vertically in a texture
    // (first frame on top). Throws std::runtime_error for a band without content.
    Jmp(ERolePart rolePart, const RgbaImage& texture, int bmpCount);

    Jmp(Jmp&&) = default;
    Jmp& operator=(Jmp&&) = default;
    Jmp(const Jmp&) = delete;
    Jmp& operator=(const Jmp&) = delete;

    // Animation and frame are clamped to the last slots; none for negative
    // results or empty slots.
    BmpPtr GetBmp(int animationId, int frameIndex) const;
    int32_t GetAnimationFrameCount(int animationId) const;
    int32_t GetAnimationFrameHeight(int animationId) const;

    static int32_t GetPoseDirCount(int pose);
    static int32_t GetAnimationMirrorId(int animationId, bool reverse);

    // Merges parts in array order (entries may be null); null when nothing
    // was merged. Throws when a shadow comes before any other part, or when
    // a frame's data is shorter than its size says.
    static std::shared_ptr<Jmp> Combine(std::span<const Jmp* const> jmps);
    static std::shared_ptr<Jmp> Combine(std::initializer_list<const Jmp*> jmps) {
        return Combine(std::span<const Jmp* const>(jmps.begin(), jmps.size()));
    }
    // Whether that frame of a cape lies behind the body.
    static bool IsCapeOnBottom(uint16_t picId, int animationId, int animationFrame);

    // Draws one frame into a 24-bit RGB texture, optionally over a shadow.
    bool Draw(ITextureSink& texture, const ColorTable& colorTable, int animationId, int frameIndex);
    bool Draw(ITextureSink& texture, const ColorTable& colorTable, int animationId, int frameIndex,
              const Jmp* shadowJmp, int shadowDirection, int shadowOffset);
    // Points a raw-image widget at the frame's rectangle of an atlas.
    bool Draw(IRawImageTarget& rawImage, const std::map<int, engine::Rect>& atlasRects, int animationId,
              int frameIndex, int offsetX, int offsetY) const;
    // Raw RGB of one frame, bottom-up, green outside the stored rectangle.
    // Returns the picture's own work buffer; null when there is no such frame.
    const std::vector<uint8_t>* GetRawData(const ColorTable& colorTable, int animationId, int frameIndex);

private:
    // The reader behind the constructor (out, all bytes) and CheckBlob (out
    // null; bytes may be the head of a blob of blobSize bytes).
    static void Read(Jmp* out, std::span<const uint8_t> bytes, size_t blobSize, std::span<const uint8_t> jxtData,
                     const std::optional<std::vector<int>>& actions);
    // Merges one part into combinedJmp; false when newJmp is null.
    static bool Combine(Jmp& combinedJmp, const Jmp* newJmp, bool isFirstJmp);
    void EnsureRawData();
};

// Frame key of frame f of animation a in every frame-to-rectangle table.
constexpr int FrameKey(int animationId, int frameIndex) { return animationId * 100 + frameIndex; }

// Largest frame area (width x height pixels) that a work buffer may take;
// larger sizes come only from malformed pictures and are refused.
inline constexpr int64_t MAX_FRAME_PIXELS = 4096LL * 4096LL;

}  // namespace orv
