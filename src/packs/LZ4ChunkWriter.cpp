/*
 * Cuts input into blocks of a fixed size and writes each as one chunk. Write gathers bytes until a
 * block is full, EmitChunk chooses between the compressed and the stored form, and Flush or Close
 * sends a shorter last block. Without a flush in between, chunk borders fall at multiples of the
 * block size however the input is split over Write calls. Bytes still gathered when the writer is
 * destroyed are lost, so call Close at the end.
 */
#include "packs/LZ4ChunkWriter.h"

#include <lz4hc.h>

#include <algorithm>
#include <cstring>

#include "packs/PackError.h"

namespace orv::packs {

namespace {
constexpr uint64_t kFlagsCompressed = 3;  // compressed block, high-compression encoder
constexpr uint64_t kFlagsStored = 2;

// Lowest seven bits first: 300 becomes AC 02. The loop body runs at least once, so 0 still takes
// one byte.
size_t PutVarint(uint8_t* out, uint64_t value) {
    size_t n = 0;
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        out[n++] = static_cast<uint8_t>(byte | (value ? 0x80 : 0));
    } while (value);
    return n;
}
}  // namespace

LZ4ChunkWriter::LZ4ChunkWriter(ByteSink& sink, size_t blockSize)
    : sink_(sink), blockSize_(std::max(blockSize, kMinBlockSize)) {}

void LZ4ChunkWriter::EmitChunk(const uint8_t* data, size_t n) {
    if (encoded_.size() < blockSize_) encoded_.resize(blockSize_);
    // Output area exactly as long as the input: the encoder fails (0) when
    // the block would not come out shorter or equal.
    int length =
        LZ4_compress_HC(reinterpret_cast<const char*>(data), reinterpret_cast<char*>(encoded_.data()),
                        static_cast<int>(n), static_cast<int>(n), LZ4HC_CLEVEL_DEFAULT);
    // Room for three varints of at most ten bytes each.
    uint8_t header[30];
    size_t headerLength = 0;
    if (length <= 0 || static_cast<size_t>(length) >= n) {
        headerLength += PutVarint(header, kFlagsStored);
        headerLength += PutVarint(header + headerLength, n);
        sink_.Write(header, headerLength);
        sink_.Write(data, n);
        return;
    }
    headerLength += PutVarint(header, kFlagsCompressed);
    headerLength += PutVarint(header + headerLength, n);
    headerLength += PutVarint(header + headerLength, static_cast<uint64_t>(length));
    // A block of 1000 bytes compressed to 400 gets the header 03 E8 07 90 03.
    sink_.Write(header, headerLength);
    sink_.Write(encoded_.data(), static_cast<size_t>(length));
}

void LZ4ChunkWriter::Write(const uint8_t* data, size_t n) {
    if (closed_) throw PackError("LZ4 chunk stream is closed");
    while (n > 0) {
        // A full block waits for more input before it goes out. With 16-byte blocks, writes of 10
        // and then 30 bytes give two chunks of 16, with 8 bytes left gathered.
        if (gathered_ == blockSize_) {
            EmitChunk(block_.data(), gathered_);
            gathered_ = 0;
        }
        if (gathered_ == 0 && n >= blockSize_) {
            // A whole block is at hand: encode it in place. The stream is the
            // same as if it had been gathered first.
            EmitChunk(data, blockSize_);
            data += blockSize_;
            n -= blockSize_;
            continue;
        }
        if (block_.size() < blockSize_) block_.resize(blockSize_);
        size_t take = std::min(n, blockSize_ - gathered_);
        std::memcpy(block_.data() + gathered_, data, take);
        gathered_ += take;
        data += take;
        n -= take;
    }
}

void LZ4ChunkWriter::Flush() {
    if (closed_) return;
    if (gathered_ > 0) {
        EmitChunk(block_.data(), gathered_);
        gathered_ = 0;
    }
    sink_.Flush();
}

void LZ4ChunkWriter::Close() {
    if (closed_) return;
    // Must run before closed_ is set, because Flush does nothing on a closed writer.
    Flush();
    closed_ = true;
    sink_.Close();
}

std::vector<uint8_t> EncodeChunkStream(const uint8_t* data, size_t n, size_t blockSize) {
    std::vector<uint8_t> out;
    MemorySink sink(out);
    LZ4ChunkWriter writer(sink, blockSize);
    writer.Write(data, n);
    writer.Close();
    return out;
}

}  // namespace orv::packs
