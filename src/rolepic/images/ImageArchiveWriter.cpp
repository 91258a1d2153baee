/*
 * Builds picture archives in memory in two separate steps. EncodePixels turns top-down RGBA pixels
 * into one stored format, and WriteImageArchive packs such data with its names. The writer checks
 * the items in a first pass and builds bytes only in a second, so a bad item throws before any
 * output exists. Its offsets must stay in step with those ReadImageIndex and DecodeImageEntry use.
 */
#include "rolepic/images/ImageArchiveWriter.h"

#include <limits>
#include <stdexcept>

#include "rolepic/images/ImageArchiveFormat.h"

namespace orv {

namespace {

// Overwrites bytes that must already exist in out; Append16 instead grows it.
void PutLE(std::vector<uint8_t>& out, size_t at, uint32_t v, int count) {
    for (int i = 0; i < count; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

void Append16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

bool CanEncode(engine::TextureFormat format) {
    using F = engine::TextureFormat;
    return format == F::RGBA32 || format == F::RGB24 || format == F::RGB565 || format == F::RGBA4444 ||
           format == F::Alpha8;
}

std::vector<uint8_t> EncodePixels(std::span<const uint8_t> rgbaTopDown, int width, int height,
                                  engine::TextureFormat format) {
    using F = engine::TextureFormat;
    if (!CanEncode(format))
        throw std::invalid_argument("cannot encode pictures as " + engine::Texture2D::FormatName(format));
    // The sides are tested first, so negative values do not reach the unsigned multiplication.
    if (width < 1 || height < 1 || rgbaTopDown.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw std::invalid_argument("picture buffer does not hold " + std::to_string(width) + " x " +
                                    std::to_string(height) + " RGBA pixels");
    std::vector<uint8_t> out;
    out.reserve(engine::Texture2D::LevelSize(format, width, height));
    for (int row = height - 1; row >= 0; --row) {  // stored bottom row first
        const uint8_t* p = rgbaTopDown.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x, p += 4) {
            const unsigned r = p[0], g = p[1], b = p[2], a = p[3];
            switch (format) {
                case F::RGBA32: out.insert(out.end(), {p[0], p[1], p[2], p[3]}); break;
                case F::RGB24: out.insert(out.end(), {p[0], p[1], p[2]}); break;
                // Red 255, green 128 and blue 0 give FC00 hex, stored as the bytes 00 FC.
                case F::RGB565: Append16(out, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); break;
                // The values 255, 128, 64, 255 give F84F hex, with red in the top four bits and
                // alpha in the lowest.
                case F::RGBA4444: Append16(out, ((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4)); break;
                // CanEncode has refused the other formats, so only Alpha8 gets here.
                default: out.push_back(p[3]); break;  // Alpha8
            }
        }
    }
    return out;
}

std::vector<uint8_t> WriteImageArchive(const std::vector<ImageArchiveItem>& items) {
    // The index stores the count in two bytes.
    if (items.size() > 0xFFFF) throw std::invalid_argument("an archive holds at most 65535 pictures");
    // One 4 x 2 RGBA32 picture makes 34 index bytes, 10 header bytes and 32 data bytes, 76 in
    // total.
    uint64_t total = ImageIndexSize(items.size());
    for (const auto& item : items) {
        if (item.fileName.empty() || item.fileName.size() > IMAGE_NAME_FIELD_SIZE ||
            item.fileName.find('.') == std::string::npos)
            throw std::invalid_argument("picture name \"" + item.fileName +
                                        "\" must have a \".\" and fit in 23 bytes");
        const size_t expected = engine::Texture2D::LevelSize(item.format, item.width, item.height);
        if (item.width < 1 || item.height < 1 || expected == 0 || item.data.size() != expected)
            throw std::invalid_argument("picture " + item.fileName + " holds " + std::to_string(item.data.size()) +
                                        " bytes; " + engine::Texture2D::FormatName(item.format) + " " +
                                        std::to_string(item.width) + " x " + std::to_string(item.height) +
                                        " takes " + std::to_string(expected));
        total += IMAGE_ENTRY_HEADER_SIZE + item.data.size();
    }
    // Positions and sizes are stored as int32, and the total bounds them, so the casts to 32 bits
    // below lose nothing.
    if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        throw std::invalid_argument("archive would exceed 2 GiB");

    // Zero filling supplies the unused first byte of each slot and the padding after short names.
    std::vector<uint8_t> out(ImageIndexSize(items.size()), 0);
    PutLE(out, 0, static_cast<uint32_t>(items.size()), 2);
    for (size_t k = 0; k < items.size(); ++k) {
        const auto& item = items[k];
        const size_t slot = 2 + IMAGE_INDEX_SLOT_SIZE * k;
        std::copy(item.fileName.begin(), item.fileName.end(), out.begin() + static_cast<std::ptrdiff_t>(slot + 1));
        // The entry starts at the current end, so the first of two pictures lies at byte 66.
        const size_t position = out.size();
        PutLE(out, slot + 24, static_cast<uint32_t>(position), 4);
        PutLE(out, slot + 28, static_cast<uint32_t>(IMAGE_ENTRY_HEADER_SIZE + item.data.size()), 4);
        // Header room must exist before PutLE writes to it, and the data is appended right after
        // it.
        out.resize(position + IMAGE_ENTRY_HEADER_SIZE);
        PutLE(out, position, static_cast<uint32_t>(static_cast<int>(item.format)), 2);
        PutLE(out, position + 2, static_cast<uint32_t>(item.width), 4);
        PutLE(out, position + 6, static_cast<uint32_t>(item.height), 4);
        out.insert(out.end(), item.data.begin(), item.data.end());
    }
    return out;
}

}  // namespace orv
