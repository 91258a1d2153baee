/*
 * Collects frames and colours in memory and lays them out as a picture blob and a matching
 * frame-count table. Frames are kept per animation in an ordered map, so headers, pixels and table
 * follow ascending ids whatever order AddFrame was called in. Optional overrides replace single
 * stored fields without moving any bytes, which allows blobs whose fields disagree with their
 * content.
 */
#include "rolepic/JmpWriter.h"

#include <stdexcept>

namespace orv::tools {

namespace {

void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The value goes through uint32_t so that negative numbers shift as plain bits; the lowest byte
// comes first.
void PutI32(std::vector<uint8_t>& out, size_t at, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

JmpFrameRecord MakeFrame(int width, int height, int offsetX, int offsetY, int dataWidth, int dataHeight,
                         uint8_t fill) {
    JmpFrameRecord f;
    f.width = static_cast<uint16_t>(width);
    f.height = static_cast<uint16_t>(height);
    f.dataOffsetX = static_cast<uint16_t>(offsetX);
    f.dataOffsetY = static_cast<uint16_t>(offsetY);
    f.dataWidth = dataWidth;
    f.dataHeight = dataHeight;
    // Both sides must be positive before the cast to size_t, or a negative one would become a huge
    // length. Otherwise the frame has no pixels.
    if (dataWidth > 0 && dataHeight > 0) f.pixels.assign(static_cast<size_t>(dataWidth) * static_cast<size_t>(dataHeight), fill);
    return f;
}

JmpWriter::JmpWriter() {
    for (auto& c : palette_) c = {8, 8, 8};
}

void JmpWriter::SetColor(int index, uint8_t r, uint8_t g, uint8_t b) {
    // A negative index turns into a huge size_t, so at() throws for it just as it does for 256 and
    // above.
    palette_.at(static_cast<size_t>(index)) = {r, g, b};
}

void JmpWriter::AddFrame(int animationId, JmpFrameRecord frame) {
    if (animationId < 0) throw std::invalid_argument("animation ids start at 0");
    animations_[animationId].push_back(std::move(frame));
}

size_t JmpWriter::frameCount() const {
    size_t n = 0;
    for (const auto& [id, frames] : animations_) n += frames.size();
    return n;
}

std::vector<uint8_t> JmpWriter::JmpData() const {
    const size_t n = frameCount();
    // With two frames the colours start at 14 + 80 = 94 and the pixels at 94 + 1024 = 1118.
    const size_t tableAt = 14 + 40 * n;
    size_t pixelAt = tableAt + 256 * 4;
    size_t total = pixelAt;
    for (const auto& [id, frames] : animations_)
        for (const auto& f : frames) total += f.pixels.size();

    std::vector<uint8_t> out(total, 0);
    PutI32(out, 10, headerCount_.value_or(static_cast<int32_t>(n)));
    size_t k = 0;
    for (const auto& [id, frames] : animations_) {
        for (const auto& f : frames) {
            const size_t h = 14 + 40 * k++;
            PutU16(out, h + 12, f.width);
            PutU16(out, h + 14, f.height);
            PutU16(out, h + 16, f.dataOffsetX);
            PutU16(out, h + 18, f.dataOffsetY);
            // The overrides reach only these fields; pixelAt advances by the real pixel count, so
            // later frames keep correct default positions.
            PutI32(out, h + 20, f.size.value_or(static_cast<int32_t>(f.pixels.size())));
            PutI32(out, h + 24, f.position.value_or(static_cast<int32_t>(pixelAt)));
            PutI32(out, h + 28, f.dataWidth);
            PutI32(out, h + 32, f.dataHeight);
            std::copy(f.pixels.begin(), f.pixels.end(), out.begin() + static_cast<std::ptrdiff_t>(pixelAt));
            pixelAt += f.pixels.size();
        }
    }
    for (size_t i = 0; i < 256; ++i) {
        out[tableAt + 4 * i] = palette_[i][2];
        out[tableAt + 4 * i + 1] = palette_[i][1];
        out[tableAt + 4 * i + 2] = palette_[i][0];
    }
    return out;
}

std::vector<uint8_t> JmpWriter::JxtData(size_t length) const {
    std::vector<uint8_t> jxt(length, 0);
    for (const auto& [id, frames] : animations_) {
        // The table has one byte per id, so length must exceed the highest id, and a count above
        // 255 would not fit.
        if (static_cast<size_t>(id) >= length) throw std::out_of_range("animation beyond the frame-count table");
        if (frames.size() > 255) throw std::length_error("an animation holds at most 255 frames");
        jxt[static_cast<size_t>(id)] = static_cast<uint8_t>(frames.size());
    }
    // Overrides come last so that they win over the real counts; they may also name an animation
    // without frames, but an id outside the table throws.
    for (const auto& [id, count] : countOverrides_) jxt.at(static_cast<size_t>(id)) = count;
    return jxt;
}

}  // namespace orv::tools
