// CRC-32 (IEEE 802.3, reflected, as zlib computes it): the bundle and
// package checksums of the bundle lists.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace orvtool {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
// Of a whole file, read in pieces; throws std::runtime_error when unreadable.
std::uint32_t FileCrc32(const std::filesystem::path& path);

}  // namespace orvtool
