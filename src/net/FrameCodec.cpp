/*
 * Masks and frames outgoing messages, and manages the buffer in which incoming frames are pieced
 * together. XOR with one byte undoes itself, so the same routine masks on sending and unmasks on
 * receipt. While a frame is open, the feed loop takes the byte count PendingNeed gives, and Append
 * makes room through Reserve and stores the bytes unmasked.
 */
#include "net/FrameCodec.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {

// Ever narrower steps share `i`: with SSE2, n = 100 takes one 64-byte round, two of 16 and four
// single bytes.
void MaskBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, std::uint8_t mask) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // 64 bytes per round in four independent 16-byte lanes; each block is
    // loaded before it is stored, so dst == src works.
    const __m128i wideMask = _mm_set1_epi8(static_cast<char>(mask));
    for (; i + 64 <= n; i += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 48));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_xor_si128(a, wideMask));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 16), _mm_xor_si128(b, wideMask));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 32), _mm_xor_si128(c, wideMask));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 48), _mm_xor_si128(d, wideMask));
    }
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_xor_si128(a, wideMask));
    }
#endif
    // Every byte of the word is the mask, so the host's byte order does not matter.
    const std::uint64_t wide = 0x0101010101010101ull * mask;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, src + i, 8);
        word ^= wide;
        std::memcpy(dst + i, &word, 8);
    }
    for (; i < n; ++i) dst[i] = static_cast<std::uint8_t>(src[i] ^ mask);
}

std::vector<std::uint8_t> BuildMaskedFrame(const std::uint8_t* body, std::size_t size, std::uint8_t mask) {
    std::vector<std::uint8_t> frame(kFrameHeaderSize + size);
    // The length counts the header: a 10-byte body gives 16.
    const auto length = static_cast<std::uint32_t>(kFrameHeaderSize + size);
    frame[0] = static_cast<std::uint8_t>(kFrameMarker & 0xFF);
    frame[1] = static_cast<std::uint8_t>(kFrameMarker >> 8);
    for (int i = 0; i < 4; ++i) frame[2 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    if (size > 0) std::memcpy(frame.data() + kFrameHeaderSize, body, size);
    // Runs last because the header is masked too.
    MaskBytes(frame.data(), frame.data(), frame.size(), mask);
    return frame;
}

std::size_t FrameReassembler::PendingNeed() const {
    const std::size_t kept = end_ - begin_;
    // The header and one byte more: then the length is checked.
    if (kept <= kFrameHeaderSize) return kFrameHeaderSize + 1 - kept;
    // More than a header buffered: the length passed its check.
    const auto length = static_cast<std::size_t>(static_cast<std::uint32_t>(ReadInt32(buffer_.get() + begin_ + 2)));
    // For length 20 with 7 bytes kept this is 13; the fallback of 1 keeps Feed's loop advancing.
    return length > kept ? length - kept : 1;
}

// Copies the kept bytes from offset 0, so the caller must have moved them there first. Growing
// replaces the buffer and ends earlier pointers into it.
void FrameReassembler::Reserve(std::size_t kept, std::size_t n) {
    if (kept + n <= capacity_) return;
    std::size_t grown = capacity_ == 0 ? 16384 : capacity_ * 2;
    while (grown < kept + n) grown *= 2;
    auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(grown);
    if (kept > 0) std::memcpy(bigger.get(), buffer_.get(), kept);
    buffer_ = std::move(bigger);
    capacity_ = grown;
}

void FrameReassembler::Append(const std::uint8_t* data, std::size_t n) {
    if (n == 0) return;
    const std::size_t kept = end_ - begin_;
    // Slides the open frame to the front, as Reserve expects; the ranges may overlap, hence
    // memmove.
    if (begin_ > 0) {
        if (kept > 0) std::memmove(buffer_.get(), buffer_.get() + begin_, kept);
        begin_ = 0;
        end_ = kept;
    }
    Reserve(kept, n);
    // The mask does not depend on position, so a read may be cut anywhere.
    MaskBytes(buffer_.get() + end_, data, n, mask_);
    end_ += n;
}

}  // namespace orv
