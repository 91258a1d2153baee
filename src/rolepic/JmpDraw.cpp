// Drawing single frames: into a 24-bit RGB texture, onto a raw-image widget
// from an atlas table, and as a raw RGB buffer.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "rolepic/Jmp.h"

namespace orv {

namespace {

// These three indices leave the target pixel as it was, so Draw shows the shadow or the black
// background there. GetRawData does not ask this and looks every index up.
bool IsTransparent(uint8_t v) { return v == 0 || v == 254 || v == 255; }

// A table may hold fewer than 256 colours, so a byte from the frame data is checked before it
// indexes the table.
const KelColor& ColorAt(const ColorTable& table, uint8_t v) {
    if (v >= table.size()) throw std::out_of_range("draw: colour " + std::to_string(v) + " beyond the colour table");
    return table[v];
}

// The index is 64-bit and signed, so a negative result of the callers' offset arithmetic is caught
// here instead of wrapping to a huge unsigned value.
uint8_t PixelAt(const Bmp& b, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(b.data.size()))
        throw std::out_of_range("draw: pixel " + std::to_string(index) + " outside the frame data");
    return b.data[static_cast<size_t>(index)];
}

// Here t is a byte offset, not a pixel number, and all three bytes must fit before the first is
// written.
void PutRgb(std::vector<uint8_t>& buffer, int64_t t, const KelColor& c) {
    if (t < 0 || t + 3 > static_cast<int64_t>(buffer.size()))
        throw std::out_of_range("draw: frame pixel outside the picture buffer");
    auto at = static_cast<size_t>(t);
    buffer[at] = c.r();
    buffer[at + 1] = c.g();
    buffer[at + 2] = c.b();
}

}  // namespace

// Sizes the buffer from the picture, not from a frame, and only once: later calls keep the old
// contents, so each user must overwrite or clear it. The product is taken in 64 bits so that the
// limit is tested on a value that has not overflowed.
void Jmp::EnsureRawData() {
    if (!rawData.empty()) return;
    const int64_t pixels = static_cast<int64_t>(width) * height;
    if (width < 0 || height < 0 || pixels > MAX_FRAME_PIXELS)
        throw std::length_error("draw: picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels is out of range");
    rawData.assign(static_cast<size_t>(pixels) * 3, 0);
}

bool Jmp::Draw(ITextureSink& texture, const ColorTable& table, int animationId, int frameIndex) {
    return Draw(texture, table, animationId, frameIndex, nullptr, 0, 0);
}

bool Jmp::Draw(ITextureSink& texture, const ColorTable& table, int animationId, int frameIndex,
               const Jmp* shadowJmp, int shadowDirection, int shadowOffset) {
    BmpPtr b = GetBmp(animationId, frameIndex);
    // Leaves before the texture is touched, so on false it keeps its previous image.
    if (!b || b->width == 0 || b->height == 0) return false;
    EnsureRawData();
    BmpPtr s = shadowJmp ? shadowJmp->GetBmp(shadowDirection, 0) : nullptr;
    // The buffer still holds the last drawn frame; without the clear, its pixels would show
    // through wherever this one is transparent.
    std::fill(rawData.begin(), rawData.end(), uint8_t{0});
    const auto length = static_cast<int64_t>(rawData.size());

    // The shadow goes in first so that the frame's own pixels overwrite it. It is coloured from
    // its own picture's table, not from the table passed in.
    if (s) {
        // Centres the shadow's canvas on the frame's: widths 100 and 60 with a data offset of 5
        // give 5 + 20 = 25. A positive shadowOffset moves the shadow down.
        const int64_t shX = s->dataOffsetX + (b->width - s->width) / 2;
        const int64_t shY = static_cast<int64_t>(shadowOffset) + s->dataOffsetY + (b->height - s->height) / 2;
        for (int i = 0; i < s->dataHeight; ++i) {
            for (int j = 0; j < s->dataWidth; ++j) {
                uint8_t v = PixelAt(*s, static_cast<int64_t>(i) * s->dataWidth + j);
                if (IsTransparent(v)) continue;
                int64_t t = 3 * (shX + j + static_cast<int64_t>(b->width) * (b->height - 1 - shY - i));
                if (t < 0 || t + 3 > length) continue;  // shadow pixels outside the buffer are dropped
                PutRgb(rawData, t, ColorAt(shadowJmp->colorTable, v));
            }
        }
    }
    for (int i = 0; i < b->dataHeight; ++i) {
        for (int j = 0; j < b->dataWidth; ++j) {
            uint8_t v = PixelAt(*b, static_cast<int64_t>(i) * b->dataWidth + j);
            if (IsTransparent(v)) continue;
            // Data rows run top-down but the buffer runs bottom-up, hence the flip. In a 4 x 3
            // frame with offsets 1 and 0, the first data pixel lands at 3 * (1 + 4 * 2) = 27, the
            // top row's second pixel.
            int64_t t = 3 * (static_cast<int64_t>(j) + b->dataOffsetX +
                             static_cast<int64_t>(b->width) * (b->height - 1 - i - b->dataOffsetY));
            // Unlike the shadow, a frame pixel outside the buffer throws, and the texture is then
            // not loaded.
            PutRgb(rawData, t, ColorAt(table, v));
        }
    }
    texture.LoadRawTextureData(rawData);
    texture.Apply();
    return true;
}

bool Jmp::Draw(IRawImageTarget& rawImage, const std::map<int, engine::Rect>& atlasRects, int animationId,
               int frameIndex, int offsetX, int offsetY) const {
    BmpPtr b = GetBmp(animationId, frameIndex);
    auto found = atlasRects.find(FrameKey(animationId, frameIndex));
    bool shown = false;
    if (found != atlasRects.end() && b && b->width != 0 && b->height != 0) {
        const engine::Rect& uv = found->second;
        const engine::Vector2 texSize = rawImage.textureSize();
        rawImage.SetUvRect(uv);
        // The rectangle is in fractions of the atlas: a width of 0.25 in a 1024-pixel texture
        // gives 256 pixels.
        rawImage.SetSize({uv.width * texSize.x, uv.height * texSize.y});
        // Places the centre of the cropped data relative to the centre of the full picture, y
        // upwards. With width 100, dataWidth 40 and dataOffsetX 10, the data's centre is at 30 and
        // the picture's at 50, so x is 10 - 30 = -20.
        rawImage.SetAnchoredPosition(
            {static_cast<float>(b->dataOffsetX) - static_cast<float>(width - b->dataWidth) * 0.5f + static_cast<float>(offsetX),
             static_cast<float>(height - b->dataHeight) * 0.5f - static_cast<float>(b->dataOffsetY) + static_cast<float>(offsetY)});
        shown = true;
    }
    // A missing frame or atlas entry hides the widget, so no stale region stays visible.
    rawImage.SetEnabled(shown);
    return shown;
}

const std::vector<uint8_t>* Jmp::GetRawData(const ColorTable& table, int animationId, int frameIndex) {
    BmpPtr b = GetBmp(animationId, frameIndex);
    if (!b || b->width == 0 || b->height == 0) return nullptr;
    EnsureRawData();
    // With height 10, dataOffsetY 2 and dataHeight 5, top is 8 and bottom is 3, so data covers
    // rows 3 to 7.
    const int64_t top = static_cast<int64_t>(b->height) - b->dataOffsetY;      // first row above the data
    const int64_t bottom = top - b->dataHeight;                                // first data row from the bottom
    for (int64_t r = 0; r < b->height; ++r) {
        for (int64_t c = 0; c < b->width; ++c) {
            const int64_t t = 3 * (r * b->width + c);
            if (t < 0 || t + 3 > static_cast<int64_t>(rawData.size()))
                throw std::out_of_range("GetRawData: frame larger than the picture buffer");
            auto at = static_cast<size_t>(t);
            // Everything outside the data rectangle becomes pure green. Each pixel of the frame is
            // written one way or the other, so no clearing is needed beforehand.
            if (r < bottom || r >= top || c < b->dataOffsetX || c >= static_cast<int64_t>(b->dataOffsetX) + b->dataWidth) {
                rawData[at] = 0;
                rawData[at + 1] = 255;
                rawData[at + 2] = 0;
                continue;
            }
            uint8_t v = PixelAt(*b, (c - b->dataOffsetX) + static_cast<int64_t>(b->dataWidth) * (b->height - 1 - r - b->dataOffsetY));
            PutRgb(rawData, t, ColorAt(table, v));
        }
    }
    // The pointer refers to the member buffer that Draw also fills, so its contents last only
    // until the next drawing or raw-data call on this picture.
    return &rawData;
}

}  // namespace orv
