// Role picture reader over arbitrary bytes, then the operations that walk the
// frames it made (lookups, merging, drawing, packing). The header check that
// stands in for the reader where a blob is read on one thread and made into a
// picture on another must refuse exactly what the reader refuses, with the
// same error, from the whole blob and from its head alone. Input layout:
//   byte 0: length L of the frame-count table; byte 1: action mode (0: every
//   animation, otherwise 1 + the number of action bytes that follow, as
//   signed pose ids); then the actions, L table bytes, and the picture blob.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "rolepic/ImagePacker.h"
#include "rolepic/Jmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t at = 2;
    const size_t jxtLength = data[0];
    std::optional<std::vector<int>> actions;
    if (data[1] != 0) {
        actions.emplace();
        for (size_t k = 0; k + 1 < data[1] && at < size; ++k) actions->push_back(static_cast<int8_t>(data[at++]));
    }
    if (size - at < jxtLength) return 0;
    std::span<const uint8_t> jxt(data + at, jxtLength);
    std::span<const uint8_t> blob(data + at + jxtLength, size - at - jxtLength);
    auto errorOf = [](auto&& read) -> std::string {
        try {
            read();
        } catch (const std::exception& e) {
            return std::string("error: ") + e.what();
        }
        return {};
    };
    const std::string readerError = errorOf([&] { orv::Jmp(7, orv::ERolePart::Body, blob, jxt, actions); });
    if (errorOf([&] { orv::Jmp::CheckBlob(blob, jxt, actions); }) != readerError) __builtin_trap();
    const size_t headSize = orv::Jmp::BlobHeadSize(blob.first(std::min<size_t>(blob.size(), 14)), blob.size());
    if (errorOf([&] { orv::Jmp::CheckBlob(blob.first(headSize), blob.size(), jxt, actions); }) != readerError)
        __builtin_trap();
    try {
        orv::Jmp jmp(7, orv::ERolePart::Body, blob, jxt, actions);
        for (int a = -1; a < 81; a += 3) {
            (void)jmp.GetAnimationFrameCount(a);
            (void)jmp.GetAnimationFrameHeight(a);
            (void)jmp.GetBmp(a, a % 5);
        }
        std::vector<const orv::Bmp*> frames;
        for (const auto& slot : *jmp.bmps)
            if (slot)
                for (const auto& b : *slot)
                    if (b) frames.push_back(b.get());
        try {
            auto combined = orv::Jmp::Combine({&jmp, &jmp});
            // Work buffers are capped far above real pictures; keep the run fast
            // by drawing only pictures of at most a million pixels.
            if (combined && static_cast<int64_t>(combined->width) * combined->height <= 1'000'000) {
                orv::MemoryTexture texture(combined->width, combined->height, orv::PixelFormat::RGB24);
                for (int a = 0; a < 8; ++a) {
                    (void)combined->GetRawData(combined->colorTable, a, 0);
                    try {
                        combined->Draw(texture, combined->colorTable, a, 1, &jmp, 0, 3);
                    } catch (const std::exception&) {
                    }
                }
            }
        } catch (const std::exception&) {
        }
        if (frames.size() <= 64) {
            orv::ImagePacker packer;
            std::optional<orv::ImagePacker::AtlasInfo> atlas;
            (void)packer.PackImage(frames, jmp.colorTable, true, false, 4096, 4096, 0, orv::PixelFormat::RGB565, atlas);
        }
    } catch (const std::exception&) {
        // Malformed pictures are errors for the caller.
    }
    return 0;
}
