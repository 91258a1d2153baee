/*
 * Computes a CRC-32 one byte at a time through a 256-entry table, either over bytes in memory or
 * over a file read in 1 MiB pieces, each piece continuing the checksum of the one before.
 */
#include "resources/Crc32.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace orvtool {

namespace {

std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = MakeTable();
    // Inverting here and again on return lets a result be passed back in as crc for the next
    // piece; the default 0 becomes the all-ones start value.
    crc = ~crc;
    for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t FileCrc32(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::vector<std::uint8_t> buffer(1 << 20);
    std::uint32_t crc = 0;
    while (in) {
        in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
        // The final read may be short, so gcount, not the buffer size, bounds the piece.
        crc = Crc32(std::span(buffer.data(), static_cast<std::size_t>(in.gcount())), crc);
    }
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    return crc;
}

}  // namespace orvtool
