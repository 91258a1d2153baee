/*
 * Decodes a chunk stream pulled from a byte source, either in caller-sized pieces or to the end in
 * one go. Both ways fetch chunks through NextChunk, which parses and checks the header before
 * DecodeInto writes any output. Decoded bytes that do not fit the caller's buffer stay pending and
 * must be used up before another chunk is fetched, because the buffers behind them are reused.
 */
#include "packs/LZ4ChunkReader.h"

#include <lz4.h>

#include <algorithm>
#include <cstring>

#include "packs/PackError.h"

namespace orv::packs {

namespace {
constexpr uint64_t kCompressedFlag = 1;
constexpr uint64_t kMaxVarintBytes = 10;
constexpr uint64_t kMaxExpansion = 255;
constexpr uint64_t kExpansionSlack = 64;
}  // namespace

// Seven bits per byte, lowest group first, with the top bit set while more follow: AC 02 gives 44
// + (2 << 7) = 300.
uint64_t LZ4ChunkReader::ReadVarint(bool* atStreamEnd) {
    uint64_t value = 0;
    for (uint64_t i = 0; i < kMaxVarintBytes; ++i) {
        uint8_t byte = 0;
        if (source_.Read(&byte, 1) != 1) {
            // Only an end before the first byte can be a regular end of stream; one in the middle
            // of a number means cut-off data.
            if (i == 0 && atStreamEnd) {
                *atStreamEnd = true;
                return 0;
            }
            throw PackError(pack_errors::kEndOfStream);
        }
        // Nine bytes fill bits 0 to 62, so the tenth has room for bit 63 alone.
        if (i < 9)
            value |= static_cast<uint64_t>(byte & 0x7F) << (7 * i);
        else if (byte & 0x7E)
            value = UINT64_MAX;  // more than 64 bits: caught by the length cap
        else
            value |= static_cast<uint64_t>(byte & 0x01) << 63;
        if ((byte & 0x80) == 0) return value;
    }
    throw PackError(pack_errors::kBadVarint);
}

// Unless the source lends its bytes, the result points into block_ and lasts only until the next
// call.
const uint8_t* LZ4ChunkReader::TakeBytes(uint64_t n) {
    if (n > source_.Remaining()) throw PackError(pack_errors::kEndOfStream);
    if (const uint8_t* lent = source_.Borrow(static_cast<size_t>(n))) return lent;
    if (block_.size() < n) block_.resize(static_cast<size_t>(n));
    if (source_.Read(block_.data(), static_cast<size_t>(n)) != n) throw PackError(pack_errors::kEndOfStream);
    return block_.data();
}

bool LZ4ChunkReader::NextChunk(ChunkHeader& chunk) {
    for (;;) {
        bool ended = false;
        chunk.flags = ReadVarint(&ended);
        if (ended) return false;
        chunk.decodedLength = ReadVarint();
        bool compressed = (chunk.flags & kCompressedFlag) != 0;
        chunk.dataLength = chunk.decodedLength;
        if (compressed) {
            chunk.dataLength = ReadVarint();
            if (chunk.dataLength > chunk.decodedLength) throw PackError(pack_errors::kEndOfStream);
        }
        // Has to precede the expansion check: with both lengths at most 64 MiB the product there
        // cannot overflow, and the int casts in DecodeInto fit.
        if (chunk.decodedLength > kMaxChunkLength) throw PackError(pack_errors::kChunkTooLarge);
        // An LZ4 block yields at most about 255 bytes per input byte; a larger
        // claim cannot decode, so nothing is allocated for it.
        if (compressed && chunk.decodedLength > chunk.dataLength * kMaxExpansion + kExpansionSlack) {
            // Reached when, say, 10 input bytes claim more than 10 * 255 + 64 = 2614 decoded
            // bytes.
            throw PackError(pack_errors::kCorruptBlock);
        }
        chunk.data = TakeBytes(chunk.dataLength);
        // Checked after the data is taken, so a cut-off chunk reports the end of stream first. The
        // writer's flags 3 stay below the limit.
        if (compressed && chunk.flags >= 4) throw PackError(pack_errors::kMultiplePasses);
        if (chunk.decodedLength > 0) return true;
    }
}

void LZ4ChunkReader::DecodeInto(const ChunkHeader& chunk, uint8_t* dst) {
    if ((chunk.flags & kCompressedFlag) == 0) {
        std::memcpy(dst, chunk.data, static_cast<size_t>(chunk.decodedLength));
        return;
    }
    int produced =
        LZ4_decompress_safe(reinterpret_cast<const char*>(chunk.data), reinterpret_cast<char*>(dst),
                            static_cast<int>(chunk.dataLength), static_cast<int>(chunk.decodedLength));
    // A block that decodes to fewer bytes than announced counts as corrupt too, since the rest of
    // dst would stay unwritten.
    if (produced < 0 || static_cast<uint64_t>(produced) != chunk.decodedLength) {
        throw PackError(pack_errors::kCorruptBlock);
    }
}

// With n = 10 and chunks of 6 and 8 bytes, the first is decoded into dst directly, 4 bytes of the
// second are copied, and its other 4 stay pending for the next call.
size_t LZ4ChunkReader::Read(uint8_t* dst, size_t n) {
    size_t done = 0;
    while (done < n) {
        if (pendingSize_ == 0) {
            ChunkHeader chunk;
            if (!NextChunk(chunk)) break;
            size_t length = static_cast<size_t>(chunk.decodedLength);
            if (n - done >= length) {
                // The whole chunk fits: decode straight into the caller's buffer.
                DecodeInto(chunk, dst + done);
                done += length;
                continue;
            }
            if ((chunk.flags & kCompressedFlag) == 0) {
                pending_ = chunk.data;  // stored bytes stay valid until the next chunk is read
            } else {
                if (decoded_.size() < length) decoded_.resize(length);
                DecodeInto(chunk, decoded_.data());
                pending_ = decoded_.data();
            }
            // Set last, so a failed decode leaves nothing pending.
            pendingSize_ = length;
        }
        size_t take = std::min(pendingSize_, n - done);
        std::memcpy(dst + done, pending_, take);
        pending_ += take;
        pendingSize_ -= take;
        done += take;
    }
    return done;
}

void LZ4ChunkReader::ReadAll(std::vector<uint8_t>& out) {
    // Bytes left over from an earlier Read precede the next chunk in the stream, so they go out
    // first.
    if (pendingSize_ > 0) {
        out.insert(out.end(), pending_, pending_ + pendingSize_);
        pendingSize_ = 0;
    }
    ChunkHeader chunk;
    while (NextChunk(chunk)) {
        size_t at = out.size();
        out.resize(at + static_cast<size_t>(chunk.decodedLength));
        DecodeInto(chunk, out.data() + at);
    }
}

}  // namespace orv::packs
