// Writer of the LZ4 chunk stream (format in LZ4ChunkReader.h). Input is
// gathered in a block buffer; a full buffer followed by more input, or a
// flush or close with bytes gathered, becomes one chunk: one LZ4 block from
// the high-compression encoder (flags 3) when it comes out shorter than the
// input, else the bytes stored (flags 2). Empty input gives an empty stream.
#pragma once

#include <cstdint>
#include <vector>

#include "packs/ByteStreams.h"

namespace orv::packs {

class LZ4ChunkWriter {
public:
    static constexpr size_t kDefaultBlockSize = 1u << 20;  // 1,048,576
    static constexpr size_t kMinBlockSize = 16;

    // The sink must outlive the writer. Block sizes under 16 become 16.
    explicit LZ4ChunkWriter(ByteSink& sink, size_t blockSize = kDefaultBlockSize);

    void Write(const uint8_t* data, size_t n);
    // Turns the gathered bytes into a chunk and flushes the sink.
    void Flush();
    // Flush, then close the sink. Further writes are errors.
    void Close();

    // Encodes one chunk of n bytes (n <= block size) to the sink.
    void EmitChunk(const uint8_t* data, size_t n);

private:
    ByteSink& sink_;
    size_t blockSize_;
    std::vector<uint8_t> block_;  // gathered input
    size_t gathered_ = 0;
    std::vector<uint8_t> encoded_;  // encoder output, as long as a block
    bool closed_ = false;
};

// Whole-buffer helper: the chunk stream of bytes.
std::vector<uint8_t> EncodeChunkStream(const uint8_t* data, size_t n,
                                       size_t blockSize = LZ4ChunkWriter::kDefaultBlockSize);

}  // namespace orv::packs
