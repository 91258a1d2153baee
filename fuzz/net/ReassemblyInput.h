// How the reassembly fuzzer reads its input, shared with the seed writer:
// byte 0 is the frame mask, byte 1 picks the maximum frame length
// (64 << (byte & 15)), byte 2 seeds the read sizes; the rest is the stream.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz_net {

inline constexpr std::size_t kPrefixSize = 3;

inline std::size_t MaxFrameLength(std::uint8_t selector) {
    return std::size_t{64} << (selector & 15);
}

// The size of the next read, 1..8192, from a small generator.
inline std::size_t NextReadSize(std::uint32_t& state) {
    state = state * 1103515245u + 12345u;
    const std::uint32_t r = state >> 16;
    return (r & 3) == 0 ? 1 + (r >> 2) % 8192 : 1 + (r >> 2) % 64;
}

}  // namespace fuzz_net
