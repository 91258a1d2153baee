// The producer side of the picture archives (see ImageArchiveFormat.h):
// encoding decoded pictures into the stored texture formats and writing an
// archive's bytes. Used by the content tool, the tests and the benchmark.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Texture2D.h"

namespace orv {

struct ImageArchiveItem {
    std::string fileName;  // e.g. "bg_001.jmg": at most 23 bytes, with a "."
    engine::TextureFormat format = engine::TextureFormat::RGBA32;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> data;  // one level of `format`, bottom row first
};

// Formats EncodePixels can produce (the uncompressed ones).
bool CanEncode(engine::TextureFormat format);

// RGBA bytes with the top row first (as decoded from a PNG) to the texture
// data of `format`, bottom row first. Throws std::invalid_argument for a
// format CanEncode refuses or a buffer that does not hold width x height.
std::vector<uint8_t> EncodePixels(std::span<const uint8_t> rgbaTopDown, int width, int height,
                                  engine::TextureFormat format);

// The archive: index first, entries after it in the given order. Throws
// std::invalid_argument for a name that does not fit the name field or has
// no ".", data that does not match its format and size, more than 65535
// items, or an archive past 2 GiB.
std::vector<uint8_t> WriteImageArchive(const std::vector<ImageArchiveItem>& items);

}  // namespace orv
