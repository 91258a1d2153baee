/*
 * Turns archive bytes into checked index entries and pictures. The stream form of ReadImageIndex
 * loads the head and passes it to the form that works on bytes, which parses and checks the slots.
 * A caller can then give one ImageInfo to ReadImageEntryBytes and the bytes it returns to
 * DecodeImageEntry, whose result points into them. Failed checks throw std::runtime_error, so no
 * partial result comes back.
 */
#include "rolepic/images/ImageArchiveFormat.h"

#include <algorithm>
#include <stdexcept>

#include "rolepic/ArchiveStream.h"

namespace orv {

namespace {

// The bytes 34 12 (hex) give 0x1234. Callers check the length first, since nothing here does, and
// count may be at most 4.
uint32_t ReadLE(std::span<const uint8_t> bytes, size_t at, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v |= static_cast<uint32_t>(bytes[at + static_cast<size_t>(i)]) << (8 * i);
    return v;
}

}  // namespace

const std::string& ImageInfo::filePath() const {
    static const std::string none;
    // An ImageInfo without a file gives a static empty string, so the returned reference stays
    // valid.
    return file ? *file : none;
}

std::string ImageEntryKey(std::span<const uint8_t> nameField) {
    // A "." beyond the field is not found. The name bg_001.jmg gives the key bg_001, and a.b.jmg
    // gives a.
    const auto field = nameField.first(std::min(nameField.size(), IMAGE_NAME_FIELD_SIZE));
    const auto dot = std::find(field.begin(), field.end(), static_cast<uint8_t>('.'));
    if (dot == field.end()) throw std::runtime_error("index name has no \".\"");
    return std::string(field.begin(), dot);
}

std::vector<ImageInfo> ReadImageIndex(std::span<const uint8_t> head, uint64_t archiveSize,
                                      const std::string& filePath) {
    if (archiveSize < head.size()) throw std::runtime_error("archive size is smaller than its head");
    if (head.size() < 2) throw std::runtime_error("archive is shorter than its entry count");
    const size_t count = ReadLE(head, 0, 2);
    if (head.size() < ImageIndexSize(count))
        throw std::runtime_error("archive index of " + std::to_string(count) + " entries runs past the end (" +
                                 std::to_string(head.size()) + " bytes)");
    // The entries share one path string instead of holding a copy each.
    const auto file = std::make_shared<const std::string>(filePath);
    std::vector<ImageInfo> entries;
    entries.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        // For k = 1 the slot starts at byte 34, with its name field at 35, its position at 58 and
        // its size at 62.
        const size_t at = 2 + IMAGE_INDEX_SLOT_SIZE * k;
        ImageInfo info;
        info.file = file;
        try {
            info.name = ImageEntryKey(head.subspan(at + 1, IMAGE_NAME_FIELD_SIZE));
        } catch (const std::runtime_error& e) {
            throw std::runtime_error("archive entry " + std::to_string(k) + ": " + e.what());
        }
        info.position = static_cast<int32_t>(ReadLE(head, at + 24, 4));
        info.size = static_cast<int32_t>(ReadLE(head, at + 28, 4));
        if (info.position < 0 || info.size < static_cast<int32_t>(IMAGE_ENTRY_HEADER_SIZE))
            throw std::runtime_error("archive entry " + std::to_string(k) + " (" + info.name +
                                     ") has a negative position or a size below its header");
        // The sum is taken in 64 bits because two int32 values could overflow; the negative check
        // above keeps the casts from wrapping to huge numbers.
        if (static_cast<uint64_t>(info.position) + static_cast<uint64_t>(info.size) > archiveSize)
            throw std::runtime_error("archive entry " + std::to_string(k) + " (" + info.name +
                                     ") points past the end of its archive");
        entries.push_back(std::move(info));
    }
    return entries;
}

std::vector<ImageInfo> ReadImageIndex(ArchiveStream& archive, const std::string& filePath) {
    uint8_t countBytes[2] = {0, 0};
    if (archive.ReadAt(0, countBytes) != 2) throw std::runtime_error("archive is shorter than its entry count");
    const size_t count = static_cast<size_t>(countBytes[0]) | (static_cast<size_t>(countBytes[1]) << 8);
    // Checked before the allocation below, so a false count cannot reserve more than the archive's
    // length.
    if (ImageIndexSize(count) > archive.size())
        throw std::runtime_error("archive index of " + std::to_string(count) + " entries runs past the end (" +
                                 std::to_string(archive.size()) + " bytes)");
    std::vector<uint8_t> head(ImageIndexSize(count));
    if (archive.ReadAt(0, head) != head.size()) throw std::runtime_error("archive index could not be read");
    return ReadImageIndex(head, archive.size(), filePath);
}

ImageEntry DecodeImageEntry(std::span<const uint8_t> bytes) {
    if (bytes.size() < IMAGE_ENTRY_HEADER_SIZE) throw std::runtime_error("picture entry is shorter than its header");
    // The cast through int16_t keeps the sign, so FFFF hex reads as -1 and not 65535.
    const int format = static_cast<int16_t>(ReadLE(bytes, 0, 2));
    ImageEntry entry;
    entry.width = static_cast<int32_t>(ReadLE(bytes, 2, 4));
    entry.height = static_cast<int32_t>(ReadLE(bytes, 6, 4));
    if (!engine::Texture2D::IsKnownFormat(format))
        throw std::runtime_error("picture entry has the unknown texture format " + std::to_string(format));
    entry.format = static_cast<engine::TextureFormat>(format);
    // Bounding both sides first keeps zero, negative and oversized values out of the size
    // calculation below.
    if (entry.width < 1 || entry.height < 1 || entry.width > engine::Texture2D::kMaxSize ||
        entry.height > engine::Texture2D::kMaxSize)
        throw std::runtime_error("picture entry has the size " + std::to_string(entry.width) + " x " +
                                 std::to_string(entry.height));
    entry.data = bytes.subspan(IMAGE_ENTRY_HEADER_SIZE);
    const size_t expected = engine::Texture2D::LevelSize(entry.format, entry.width, entry.height);
    // A 4 x 2 RGBA32 picture needs exactly 32 bytes here, so its whole entry takes 42.
    if (entry.data.size() != expected)
        throw std::runtime_error("picture entry holds " + std::to_string(entry.data.size()) + " bytes of texture data; " +
                                 engine::Texture2D::FormatName(entry.format) + " " + std::to_string(entry.width) +
                                 " x " + std::to_string(entry.height) + " takes " + std::to_string(expected));
    return entry;
}

std::vector<uint8_t> ReadImageEntryBytes(ArchiveStream& archive, const ImageInfo& info) {
    // Negative values are refused before the casts to unsigned types and the allocation.
    if (info.position < 0 || info.size < 0 ||
        static_cast<uint64_t>(info.position) + static_cast<uint64_t>(info.size) > archive.size())
        throw std::runtime_error("picture " + info.name + " lies past the end of " + info.filePath());
    std::vector<uint8_t> bytes(static_cast<size_t>(info.size));
    if (archive.ReadAt(static_cast<uint64_t>(info.position), bytes) != bytes.size())
        throw std::runtime_error("picture " + info.name + " could not be read from " + info.filePath());
    return bytes;
}

}  // namespace orv
