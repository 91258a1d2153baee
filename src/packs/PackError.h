// The one error type of the packs subsystem. Its message is the text that
// reaches the log; the fixed texts below are matched by callers and tests.
#pragma once

#include <stdexcept>
#include <string>

namespace orv {

class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace pack_errors {
inline constexpr const char* kEndOfStream = "Unexpected end of LZ4 chunk stream.";
inline constexpr const char* kBadVarint = "LZ4 chunk stream holds a varint longer than ten bytes.";
inline constexpr const char* kMultiplePasses = "Chunks with multiple passes are not supported.";
inline constexpr const char* kCorruptBlock = "LZ4 block is corrupted, or invalid length has been given.";
inline constexpr const char* kChunkTooLarge = "LZ4 chunk is larger than 64 MiB; the stream is corrupt.";
inline constexpr const char* kInfoError = "ReadInfos Info Error";
inline constexpr const char* kDecompressError = "Decompress Error : ";
inline constexpr const char* kInfosSizeNotMatch = "ZlibFilesPack infos size not match";
}  // namespace pack_errors

}  // namespace orv
