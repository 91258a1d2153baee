// Writes role picture blobs and their frame-count tables, the layout the
// reader takes apart: a 14-byte header with the frame header count at 10,
// 40-byte frame headers in animation order, 256 colour entries (blue, green,
// red, 0), then the pixel bytes. Skipped bytes are written as zeros.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace orv::tools {

struct JmpFrameRecord {
    uint16_t width = 0, height = 0;
    uint16_t dataOffsetX = 0, dataOffsetY = 0;
    int32_t dataWidth = 0, dataHeight = 0;
    std::vector<uint8_t> pixels;    // written to the blob; rows top-down
    std::optional<int32_t> size;     // default: pixels.size()
    std::optional<int32_t> position; // default: where the pixels are written
};

// A frame whose full size and stored rectangle are given; pixels default to
// dataWidth * dataHeight copies of fill.
JmpFrameRecord MakeFrame(int width, int height, int offsetX, int offsetY, int dataWidth, int dataHeight,
                         uint8_t fill = 16);

class JmpWriter {
public:
    JmpWriter();

    // Raw channel bytes, stored as they are (a zero stays zero in the file).
    void SetColor(int index, uint8_t r, uint8_t g, uint8_t b);
    // Appends a frame to an animation; animations may be added in any order.
    void AddFrame(int animationId, JmpFrameRecord frame);
    // Overrides an animation's count in the frame-count table.
    void SetFrameCount(int animationId, uint8_t count) { countOverrides_[animationId] = count; }
    // Overrides the frame header count N in the file header.
    void SetHeaderCount(int32_t count) { headerCount_ = count; }

    std::vector<uint8_t> JmpData() const;
    // One byte per animation id; the default length is the archives' 80.
    std::vector<uint8_t> JxtData(size_t length = 80) const;

    size_t frameCount() const;

private:
    std::array<std::array<uint8_t, 3>, 256> palette_{};
    std::map<int, std::vector<JmpFrameRecord>> animations_;
    std::map<int, uint8_t> countOverrides_;
    std::optional<int32_t> headerCount_;
};

}  // namespace orv::tools
