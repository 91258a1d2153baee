// The dynamic font texture: one Alpha8 pixel buffer with a shelf packer.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Rows run bottom-up (row 0 is the bottom of the texture), like every raw
// texture buffer of the engine, so a region's (x, y) divided by the size is
// its bottom-left UV. Not thread-safe: the main thread owns fonts.
class FontAtlas {
public:
    struct Region {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // Sizes are clamped to [16, 8192] and rounded up to powers of two.
    FontAtlas(int initialSize, int maxSize);

    // Reserves a width x height region (plus one pixel of padding right and
    // above). False when it does not fit at the current size.
    bool Allocate(int width, int height, Region& out);
    // Copies a top-down 8-bit bitmap into the region (flipping it to bottom-up).
    void Blit(const Region& region, const std::uint8_t* rows, int pitch);

    bool CanGrow() const { return width_ < maxSize_ || height_ < maxSize_; }
    // Doubles the smaller side (width first), keeping every pixel and region
    // where it was. Regions stay valid; their UVs change.
    void Grow();
    // Forgets every region and clears the pixels; the size stays.
    void Clear();

    int width() const { return width_; }
    int height() const { return height_; }
    int maxSize() const { return maxSize_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Bumped by every change of the pixels (upload again when it moved).
    std::uint64_t version() const { return version_; }

private:
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };

    int width_, height_, maxSize_;
    int shelvesTop_ = 0;
    std::vector<Shelf> shelves_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
