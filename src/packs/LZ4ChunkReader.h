// Reader of the LZ4 chunk stream: chunks back to back, no header, no end
// marker. Each chunk is
//     flags varint | decodedLength varint | [blockLength varint] | data
// where flags bit 0 marks one compressed LZ4 block (blockLength bytes) and
// its absence marks decodedLength stored bytes. Chunks of length 0 are
// skipped. Errors throw PackError with the texts of PackError.h.
//
// Memory: at most one decoded chunk is held (the decode buffer, reused while
// large enough), plus one compressed block when the source cannot lend its
// bytes in place. Lengths above kMaxChunkLength, or above what the source
// still holds, are refused before anything is allocated.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "packs/ByteStreams.h"

namespace orv::packs {

class LZ4ChunkReader {
public:
    // Far above the writer's 1 MiB blocks; anything larger is corrupt.
    static constexpr uint64_t kMaxChunkLength = 64u << 20;

    // The source must outlive the reader.
    explicit LZ4ChunkReader(ByteSource& source) : source_(source) {}

    // Copies up to n decoded bytes into dst; fewer only at the end of the
    // stream, 0 once it has ended.
    size_t Read(uint8_t* dst, size_t n);

    // Decodes the whole rest of the stream, appending to out.
    void ReadAll(std::vector<uint8_t>& out);

private:
    struct ChunkHeader {
        uint64_t flags = 0;
        uint64_t decodedLength = 0;
        const uint8_t* data = nullptr;  // stored bytes or the compressed block
        uint64_t dataLength = 0;
    };

    // Reads the next non-empty chunk's header and data; false at the end.
    bool NextChunk(ChunkHeader& chunk);
    // Decodes a chunk into exactly chunk.decodedLength bytes at dst.
    static void DecodeInto(const ChunkHeader& chunk, uint8_t* dst);
    // Varint; with atStreamEnd non-null, a source already at its end gives
    // false there instead of an error.
    uint64_t ReadVarint(bool* atStreamEnd = nullptr);
    const uint8_t* TakeBytes(uint64_t n);

    ByteSource& source_;
    std::vector<uint8_t> decoded_;      // decode buffer
    std::vector<uint8_t> block_;        // compressed block read from a file
    const uint8_t* pending_ = nullptr;  // decoded bytes not yet handed out
    size_t pendingSize_ = 0;
};

}  // namespace orv::packs
