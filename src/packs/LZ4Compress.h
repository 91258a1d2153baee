// The unpacker and single-file compressor over LZ4 chunk streams.
#pragma once

#include "packs/CompressBase.h"

namespace orv {

class LZ4Compress : public CompressBase {
public:
    // Writes the source as one chunk stream to saveFilePath; false on any
    // error, saveFilePath then keeping what it held before.
    bool Compress(const std::string& openFilePath, const std::string& saveFilePath) override;
    bool Compress(std::span<const uint8_t> data, const std::string& saveFilePath) override;
    // Decodes a whole chunk stream in memory; errors throw PackError.
    std::vector<uint8_t> Decompress(std::span<const uint8_t> data) override;
    // Decodes into saveFilePath in one call; false on any error, the file
    // keeping what it held before.
    bool DecompressCheck(std::span<const uint8_t> data, const std::string& saveFilePath) override;
    // Routines: decode one transfer buffer per frame into saveFilePath,
    // which is replaced once the stream has ended. An error ends the
    // routine; the file keeps what it held before.
    engine::Routine Decompress(std::vector<uint8_t> data, std::string saveFilePath) override;
    engine::Routine Decompress(std::string openFilePath, std::string saveFilePath) override;

protected:
    engine::Routine DecompressEntry(std::span<const uint8_t> data, std::string saveFilePath) override;
    engine::Routine DecompressEntry(std::unique_ptr<packs::ByteSource> source, std::string saveFilePath) override;
};

}  // namespace orv
