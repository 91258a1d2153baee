// Layout of an asset bundle file (all integers little-endian):
//
//   header, 24 bytes
//     0  char[4]  magic "ORVB"
//     4  u16      format version (1)
//     6  u16      reserved, 0
//     8  u32      asset count
//    12  u32      index size in bytes
//    16  u64      data size in bytes
//   index, `index size` bytes: `asset count` entries of
//     u8 kind, u8 reserved (0), u16 name byte count, name (UTF-8),
//     u64 offset (from the start of the data), u64 size
//   data, `data size` bytes
//
// The file is exactly header + index + data long. docs/asset-bundles.md
// describes the format for content authors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine::bundle_format {

inline constexpr std::array<char, 4> kMagic = {'O', 'R', 'V', 'B'};
inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 24;
// Fixed bytes of one index entry besides its name.
inline constexpr std::size_t kEntryFixedSize = 1 + 1 + 2 + 8 + 8;
inline constexpr std::size_t kMaxNameBytes = 0xFFFF;

}  // namespace engine::bundle_format
