// The picture archives (".jmg" in "ETCJmg", ".pmg" in "ETCPmg"), little-endian:
//
//   index: count E (uint16), then E slots of 32 bytes: one unused byte, the
//          file name (23 bytes, UTF-8, zero-padded), position and size (int32)
//   entry: at position, size bytes: texture format (int16, the engine's
//          numbering), width and height (int32), then the texture data as the
//          GPU takes it, bottom row first, without mipmaps
//
// The reader checks the whole index against the archive's length before any
// entry is used: a slot that runs past the end, a negative position, a size
// too small for the entry header or an entry past the end throws
// std::runtime_error, so a broken archive contributes nothing. Nothing is
// allocated beyond what the archive holds.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Texture2D.h"

namespace orv {

class ArchiveStream;

inline constexpr size_t IMAGE_INDEX_SLOT_SIZE = 32;
inline constexpr size_t IMAGE_NAME_FIELD_SIZE = 23;
inline constexpr size_t IMAGE_ENTRY_HEADER_SIZE = 10;

// One archive index entry.
struct ImageInfo {
    std::shared_ptr<const std::string> file;  // the archive that holds it, shared by its entries
    std::string name;                         // the key: the file name up to its first "."
    int32_t position = 0;
    int32_t size = 0;

    // Full path of the archive file.
    const std::string& filePath() const;
};

constexpr size_t ImageIndexSize(size_t entryCount) { return 2 + IMAGE_INDEX_SLOT_SIZE * entryCount; }

// The key of a 23-byte name field: the text before its first "." (the field
// is never read past its 23 bytes). Throws when the field holds no ".".
std::string ImageEntryKey(std::span<const uint8_t> nameField);

// Reads the index from the first bytes of an archive of archiveSize bytes.
std::vector<ImageInfo> ReadImageIndex(std::span<const uint8_t> head, uint64_t archiveSize,
                                      const std::string& filePath);
// The same, reading the head from an open archive.
std::vector<ImageInfo> ReadImageIndex(ArchiveStream& archive, const std::string& filePath);

// One entry's texture data, checked against its format and size.
struct ImageEntry {
    engine::TextureFormat format = engine::TextureFormat::RGBA32;
    int32_t width = 0;
    int32_t height = 0;
    std::span<const uint8_t> data;  // into the bytes given to DecodeImageEntry
};

// Throws std::runtime_error for an unknown format, a size outside the
// engine's limits, or data whose length is not exactly one level of that
// format and size.
ImageEntry DecodeImageEntry(std::span<const uint8_t> bytes);

// The bytes of entry `info` (bounds-checked again: the file may have changed
// since it was indexed); throws std::runtime_error when they cannot be read.
std::vector<uint8_t> ReadImageEntryBytes(ArchiveStream& archive, const ImageInfo& info);

}  // namespace orv
