// The unpacker and single-file compressor over LZ4 chunk streams.
#pragma once

#include "packs/CompressBase.h"

namespace orv {

class LZ4Compress : public CompressBase {
public:
    // Writes the source as one chunk stream to saveFilePath; false on any
    // error (the file may be left incomplete).
    bool Compress(const std::string& openFilePath, const std::string& saveFilePath) override;
    bool Compress(std::span<const uint8_t> data, const std::string& saveFilePath) override;
    // Decodes a whole chunk stream in memory; errors throw PackError.
    std::vector<uint8_t> Decompress(std::span<const uint8_t> data) override;
    // Decodes into saveFilePath in one call; false on any error, the file
    // keeping what was written.
    bool DecompressCheck(std::span<const uint8_t> data, const std::string& saveFilePath) override;
    // Routines: create saveFilePath, then decode one transfer buffer per
    // frame. An error ends the routine; the file keeps what was written.
    engine::Routine Decompress(std::vector<uint8_t> data, std::string saveFilePath) override;
    engine::Routine Decompress(std::string openFilePath, std::string saveFilePath) override;

protected:
    engine::Routine DecompressEntry(std::span<const uint8_t> data, std::string saveFilePath) override;
};

}  // namespace orv
