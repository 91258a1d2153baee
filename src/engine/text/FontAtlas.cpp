/*
 * Packs glyph bitmaps into one texture on shelves, rows stacked from y 0 and filled from left to
 * right. Allocate reserves a region and Blit then writes its pixels; Grow keeps regions where they
 * are, while Clear invalidates them. version_ rises with each change to the pixels.
 */
#include "engine/text/FontAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

constexpr int kPadding = 1;

// Rounds up within 16 to 8192: 5 gives 16 and 300 gives 512.
int PowerOfTwoAtLeast(int v) {
    int p = 16;
    while (p < v && p < 8192) p <<= 1;
    return p;
}

}  // namespace

FontAtlas::FontAtlas(int initialSize, int maxSize)
    : width_(PowerOfTwoAtLeast(initialSize)),
      height_(width_),
      maxSize_(std::max(width_, PowerOfTwoAtLeast(maxSize))),
      pixels_(static_cast<std::size_t>(width_) * height_, 0) {}

// False changes nothing, so the caller can grow the atlas and retry.
bool FontAtlas::Allocate(int width, int height, Region& out) {
    if (width <= 0 || height <= 0) {
        out = {};
        return true;
    }
    const int w = width + kPadding, h = height + kPadding;
    if (w > width_ || h > height_) return false;
    // Best shelf: the lowest one that is tall enough and has room, wasting
    // little height (at most half again the glyph's).
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
        // A glyph 10 high needs 11 with padding and accepts shelves from 11 to 18.
        if (s.height >= h && s.height <= h + h / 2 + 2 && width_ - s.used >= w &&
            (best == nullptr || s.height < best->height)) {
            best = &s;
        }
    }
    if (best == nullptr) {
        if (height_ - shelvesTop_ < h) return false;
        shelves_.push_back({shelvesTop_, h, 0});
        shelvesTop_ += h;
        best = &shelves_.back();
    }
    // The region leaves out the padding, but used moves past it.
    out = {best->used, best->y, width, height};
    best->used += w;
    return true;
}

void FontAtlas::Blit(const Region& region, const std::uint8_t* rows, int pitch) {
    if (region.width <= 0 || region.height <= 0 || rows == nullptr) return;
    for (int row = 0; row < region.height; ++row) {
        // Source row 0 is the top of the glyph; it lands on the region's top row.
        const std::uint8_t* src = rows + static_cast<std::ptrdiff_t>(row) * pitch;
        // For a region 3 high at y 10, source rows 0, 1 and 2 land on 12, 11 and 10.
        const int y = region.y + region.height - 1 - row;
        std::memcpy(&pixels_[static_cast<std::size_t>(y) * width_ + region.x], src,
                    static_cast<std::size_t>(region.width));
    }
    ++version_;
}

void FontAtlas::Grow() {
    if (!CanGrow()) return;
    // Doubles one side per call, width first: 256x256, 512x256, 512x512.
    const int newWidth = (width_ <= height_ && width_ < maxSize_) ? width_ * 2 : width_;
    const int newHeight = newWidth == width_ ? height_ * 2 : height_;
    std::vector<std::uint8_t> grown(static_cast<std::size_t>(newWidth) * newHeight, 0);
    // Copied row by row because a wider atlas has a longer stride.
    for (int y = 0; y < height_; ++y) {
        std::memcpy(&grown[static_cast<std::size_t>(y) * newWidth], &pixels_[static_cast<std::size_t>(y) * width_],
                    static_cast<std::size_t>(width_));
    }
    pixels_.swap(grown);
    width_ = newWidth;
    height_ = newHeight;
    ++version_;
}

void FontAtlas::Clear() {
    shelves_.clear();
    shelvesTop_ = 0;
    std::fill(pixels_.begin(), pixels_.end(), 0);
    ++version_;
}

}  // namespace engine
