// Reading a role picture blob, frame lookup and the pose tables.
#include "rolepic/Jmp.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace orv {

namespace {

// Bounds-checked little-endian reads over the blob.
// A reader that checks only (CheckBlob) may hold just the blob's head while
// its bounds are those of the whole blob (blobSize).
class BlobReader {
public:
    explicit BlobReader(std::span<const uint8_t> bytes) : BlobReader(bytes, bytes.size()) {}
    BlobReader(std::span<const uint8_t> bytes, size_t blobSize) : bytes_(bytes), blobSize_(blobSize) {}

    // Tests against two limits. The first is the size of the whole blob and catches malformed
    // data; the second is the number of bytes held and catches a read past the head that a
    // checking caller passed. The order matters, because it makes a malformed blob give the same
    // message whether or not all of it is held.
    void Need(int64_t offset, int64_t size, const char* what) const {
        if (offset < 0 || size < 0 || offset + size > static_cast<int64_t>(blobSize_)) {
            throw std::out_of_range(std::string("role picture: ") + what + " lies outside the data (offset " +
                                    std::to_string(offset) + ", " + std::to_string(size) + " bytes of " +
                                    std::to_string(blobSize_) + ")");
        }
        if (offset + size > static_cast<int64_t>(bytes_.size()))  // within the blob, beyond the head held
            throw std::out_of_range(std::string("role picture: ") + what + " lies beyond the bytes read");
    }
    uint16_t U16(int64_t offset, const char* what) const {
        Need(offset, 2, what);
        auto o = static_cast<size_t>(offset);
        return static_cast<uint16_t>(bytes_[o] | (bytes_[o + 1] << 8));
    }
    int32_t I32(int64_t offset, const char* what) const {
        Need(offset, 4, what);
        auto o = static_cast<size_t>(offset);
        uint32_t v = static_cast<uint32_t>(bytes_[o]) | (static_cast<uint32_t>(bytes_[o + 1]) << 8) |
                     (static_cast<uint32_t>(bytes_[o + 2]) << 16) | (static_cast<uint32_t>(bytes_[o + 3]) << 24);
        return static_cast<int32_t>(v);
    }
    // Up to size bytes from position; fewer when the blob ends earlier.
    std::vector<uint8_t> Bytes(int64_t position, int64_t size) const {
        // Unlike Need, this accepts a range that runs past the end: with 100 bytes held, position
        // 90 and size 30 give 10 bytes. Users of the pixels must therefore compare the data length
        // with the frame size.
        if (position < 0) throw std::out_of_range("role picture: negative pixel data position");
        auto total = static_cast<int64_t>(bytes_.size());
        if (position >= total || size <= 0) return {};
        int64_t n = std::min(size, total - position);
        auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(position);
        return {first, first + static_cast<std::ptrdiff_t>(n)};
    }
    uint8_t At(int64_t offset) const {
        Need(offset, 1, "colour entry");
        return bytes_[static_cast<size_t>(offset)];
    }

private:
    std::span<const uint8_t> bytes_;
    size_t blobSize_;
};

// Tells whether animation a belongs to a requested pose. A pose with several directions covers the
// ids p to p + d - 1, and the first such range holding a settles the answer. Within it, a mirrored
// direction is read only when its source has no frames: for pose 0, animation 5 is read only if
// the count of animation 3 is 0.
bool IsLoaded(int a, std::span<const uint8_t> jxtData, const std::optional<std::vector<int>>& actions) {
    if (!actions) return true;
    for (int p : *actions) {
        int d = Jmp::GetPoseDirCount(p);
        if (d <= 1) {
            if (a == p) return true;
            continue;
        }
        if (a < p || a >= p + d) continue;
        int m = Jmp::GetAnimationMirrorId(a, false);
        if (m < 0 || static_cast<size_t>(m) >= jxtData.size())
            throw std::out_of_range("role picture: mirror id " + std::to_string(m) + " beyond the frame-count table");
        return m == a || jxtData[static_cast<size_t>(m)] == 0;
    }
    return false;
}

// The header reads of one frame, and the one check of its pixel position
// that reading the pixels makes; what CheckBlob runs in place of ReadFrame.
void CheckFrame(const BlobReader& blob, int64_t headerOffset) {
    // The values are dropped, but each read throws if it falls outside the blob. The order is that
    // of ReadFrame, so both report the same offset first.
    for (int at : {12, 14, 16, 18}) blob.U16(headerOffset + at, "frame header");
    const int32_t size = blob.I32(headerOffset + 20, "frame header");
    const int32_t position = blob.I32(headerOffset + 24, "frame header");
    blob.I32(headerOffset + 28, "frame header");
    const int32_t dataHeight = blob.I32(headerOffset + 32, "frame header");
    // ReadFrame reads pixels for a positive size unless dataHeight is negative.
    if (size > 0 && dataHeight >= 0 && position < 0)
        throw std::out_of_range("role picture: negative pixel data position");
}

BmpPtr ReadFrame(const BlobReader& blob, int64_t headerOffset) {
    auto bmp = std::make_shared<Bmp>();
    int32_t width = blob.U16(headerOffset + 12, "frame header");
    int32_t height = blob.U16(headerOffset + 14, "frame header");
    int32_t offsetX = blob.U16(headerOffset + 16, "frame header");
    int32_t offsetY = blob.U16(headerOffset + 18, "frame header");
    int32_t size = blob.I32(headerOffset + 20, "frame header");
    int32_t position = blob.I32(headerOffset + 24, "frame header");
    int32_t dataWidth = blob.I32(headerOffset + 28, "frame header");
    int32_t dataHeight = blob.I32(headerOffset + 32, "frame header");

    // Oversized dimensions are reset to 0 instead of refused; the picture size is raised again
    // below if the stored rectangle needs it.
    if (width > 65000) width = 0;
    if (height > 65000) height = 0;
    if (dataWidth > 65000 || dataWidth == 0) dataWidth = 0;
    if (dataHeight > 65000 || dataHeight == 0) {
        dataHeight = 0;
        if (size > 0) bmp->data = blob.Bytes(position, size);
    } else if (size > 0 && dataHeight >= 1) {
        // The stored width is derived from the byte count and replaces the header's value: 1200
        // bytes in 40 rows make 30 per row. The division rounds down, so the rows never need more
        // than size bytes.
        dataWidth = static_cast<int32_t>(static_cast<uint32_t>(size) / static_cast<uint32_t>(dataHeight));
        bmp->data = blob.Bytes(position, size);
    }
    width = std::max(width, dataWidth);
    height = std::max(height, dataHeight);
    // Shifts the stored rectangle back inside the picture: with width 50, dataWidth 30 and offset
    // 25, the right edge would be 55, so the offset becomes 20.
    if (static_cast<int64_t>(offsetX) + dataWidth > width) offsetX = width - dataWidth;
    if (static_cast<int64_t>(offsetY) + dataHeight > height) offsetY = height - dataHeight;

    bmp->width = width;
    bmp->height = height;
    bmp->dataOffsetX = offsetX;
    bmp->dataOffsetY = offsetY;
    bmp->dataWidth = dataWidth;
    bmp->dataHeight = dataHeight;
    return bmp;
}

}  // namespace

Jmp::Jmp(uint16_t picId_, ERolePart rolePart_, std::span<const uint8_t> jmpData, std::span<const uint8_t> jxtData,
         const std::optional<std::vector<int>>& actions)
    : picId(picId_), rolePart(rolePart_) {
    Read(this, jmpData, jmpData.size(), jxtData, actions);
}

void Jmp::CheckBlob(std::span<const uint8_t> jmpData, std::span<const uint8_t> jxtData,
                    const std::optional<std::vector<int>>& actions) {
    CheckBlob(jmpData, jmpData.size(), jxtData, actions);
}

void Jmp::CheckBlob(std::span<const uint8_t> blobHead, size_t blobSize, std::span<const uint8_t> jxtData,
                    const std::optional<std::vector<int>>& actions) {
    // The null target selects checking without building a picture. The larger size is used so that
    // the stated blob size is never below the bytes actually given.
    Read(nullptr, blobHead, std::max(blobSize, blobHead.size()), jxtData, actions);
}

size_t Jmp::BlobHeadSize(std::span<const uint8_t> first14, size_t blobSize) {
    int64_t want = JMP_HEADER_SIZE;
    if (first14.size() >= static_cast<size_t>(JMP_HEADER_SIZE)) {
        const int64_t n = BlobReader(first14).I32(10, "file header");
        // For two frames the table starts at 14 + 2 * 40 = 94, and its own bytes are added to
        // that. A negative count keeps the 14 bytes, which are enough for Read to reject it.
        if (n >= 0) want = JMP_HEADER_SIZE + static_cast<int64_t>(BMP_HEADER_SIZE) * n + 4LL * KelColor::COLOR_TABLE_SIZE;
    }
    return static_cast<size_t>(std::min<int64_t>(want, static_cast<int64_t>(blobSize)));
}

void Jmp::Read(Jmp* out, std::span<const uint8_t> bytes, size_t blobSize, std::span<const uint8_t> jxtData,
               const std::optional<std::vector<int>>& actions) {
    const BlobReader blob(bytes, blobSize);
    const int64_t n = blob.I32(10, "file header");
    const int64_t tableOffset = JMP_HEADER_SIZE + static_cast<int64_t>(BMP_HEADER_SIZE) * n;
    // The frame headers lie between the file header and this table, so passing here also proves
    // that all n of them are inside the blob. A negative n makes the offset negative and fails
    // too.
    blob.Need(tableOffset, 4LL * KelColor::COLOR_TABLE_SIZE, "colour table");
    if (out != nullptr) {
        out->colorTable = MakeDefaultColorTable();
        for (int i = 0; i < KelColor::COLOR_TABLE_SIZE; ++i) {
            auto& c = out->colorTable[static_cast<size_t>(i)];
            int64_t at = tableOffset + 4LL * i;
            // Entries are stored as blue, green, red and a fourth byte that is skipped.
            c.b(blob.At(at));
            c.g(blob.At(at + 1));
            c.r(blob.At(at + 2));
        }
        out->bmps.emplace(jxtData.size());
    }

    // Index of the current animation's first frame header. Headers follow each other in animation
    // order: counts 3, 0, 2 give headers 0 to 2 to animation 0 and headers 3 and 4 to animation 2.
    int64_t h = 0;
    // The table's last byte is never a count.
    for (size_t a = 0; a + 1 < jxtData.size(); ++a) {
        const int c = jxtData[a];
        if (c == 0) continue;
        if (h >= n) break;
        const bool loaded = IsLoaded(static_cast<int>(a), jxtData, actions);
        // The slot gets its full count of empty frames even when the animation is not loaded, so
        // the frame count stays available without the pixels.
        FrameSlots* frames = out != nullptr ? &(*out->bmps)[a].emplace(static_cast<size_t>(c)) : nullptr;
        int j = 0;
        for (;; ++j) {
            if (loaded) {
                const int64_t header = JMP_HEADER_SIZE + static_cast<int64_t>(BMP_HEADER_SIZE) * (h + j);
                if (frames == nullptr) {
                    CheckFrame(blob, header);
                } else {
                    auto bmp = ReadFrame(blob, header);
                    out->width = std::max(out->width, bmp->width);
                    out->height = std::max(out->height, bmp->height);
                    (*frames)[static_cast<size_t>(j)] = std::move(bmp);
                }
            }
            // Skipped animations run through this count as well, since h must move past their
            // headers. With n 4, h 3 and c 2, the loop stops after header 3, h becomes 4 and the
            // second frame stays empty.
            if (h + j + 1 >= n || j + 1 >= c) break;
        }
        h += j + 1;
    }
}

BmpPtr Jmp::GetBmp(int animationId, int frameIndex) const {
    if (!bmps || bmps->empty()) return nullptr;
    int a = std::min(animationId, static_cast<int>(bmps->size()) - 1);
    if (a < 0) return nullptr;
    const auto& slot = (*bmps)[static_cast<size_t>(a)];
    if (!slot || slot->empty()) return nullptr;
    int f = std::min(frameIndex, static_cast<int>(slot->size()) - 1);
    if (f < 0) return nullptr;
    // May still be null, as frames that were not loaded keep an empty pointer.
    return (*slot)[static_cast<size_t>(f)];
}

int32_t Jmp::GetAnimationFrameCount(int animationId) const {
    // Does not clamp as GetBmp does: an id past the table counts 0 frames here, though GetBmp
    // would answer from the last slot.
    if (!bmps || animationId < 0 || static_cast<size_t>(animationId) >= bmps->size()) return 0;
    const auto& slot = (*bmps)[static_cast<size_t>(animationId)];
    return slot ? static_cast<int32_t>(slot->size()) : 0;
}

// Gives the stored height of the first frame present in the animation. An animation whose frames
// are all empty gives 0, while one without a slot, or an id outside the table, falls back to the
// first frame found in the whole picture.
int32_t Jmp::GetAnimationFrameHeight(int animationId) const {
    if (!bmps) return 0;
    auto firstHeight = [](const FrameSlots& frames) -> std::optional<int32_t> {
        for (const auto& b : frames)
            if (b) return b->dataHeight;
        return std::nullopt;
    };
    if (animationId >= 0 && static_cast<size_t>(animationId) < bmps->size()) {
        const auto& slot = (*bmps)[static_cast<size_t>(animationId)];
        if (slot) return firstHeight(*slot).value_or(0);
    }
    for (const auto& slot : *bmps) {
        if (!slot) continue;
        if (auto h = firstHeight(*slot)) return *h;
    }
    return 0;
}

// Takes the first animation id of a pose; its directions are the ids that follow, so pose 18
// covers 18 to 25 and pose 46 covers 46 to 49. IsLoaded depends on these ranges.
int32_t Jmp::GetPoseDirCount(int pose) {
    switch (pose) {
        case 0: case 8: case 18: case 50: return 8;
        case 3: return 5;
        case 16: case 26: case 28: case 30: case 32: case 34: case 36: case 38: case 40: case 42: case 44: return 2;
        case 46: return 4;
        default: return 1;
    }
}

// Maps a mirrored direction to its source, or back when reverse is set. In the poses with eight
// directions, direction k pairs with 8 - k: for pose 18, 23 (k 5) maps to 21 (k 3). Ids without a
// partner return unchanged, which IsLoaded uses to recognise directions that have their own
// frames.
int32_t Jmp::GetAnimationMirrorId(int animationId, bool reverse) {
    struct Pair { int mirrored, source; };
    static constexpr Pair pairs[] = {{5, 3},   {6, 2},   {7, 1},   {13, 11}, {14, 10}, {15, 9},  {23, 21},
                                     {24, 20}, {25, 19}, {48, 47}, {49, 46}, {55, 53}, {56, 52}, {57, 51}};
    for (const auto& p : pairs) {
        if (!reverse && animationId == p.mirrored) return p.source;
        if (reverse && animationId == p.source) return p.mirrored;
    }
    return animationId;
}

}  // namespace orv
