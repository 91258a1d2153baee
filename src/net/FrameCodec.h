// The game server's framing, both directions: a 2-byte marker, a 4-byte
// length (6 + body length), then the body; all integers little-endian and
// every byte on the wire combined with the one-byte frame mask by XOR.
#pragma once
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {

inline constexpr std::uint16_t kFrameMarker = 37312;  // 0x91C0, bytes C0 91; never checked on receipt
inline constexpr std::size_t kFrameHeaderSize = 6;
inline constexpr std::size_t kDefaultMaxFrameLength = 16u * 1024u * 1024u;

// dst[i] = src[i] ^ mask for n bytes; dst may equal src.
void MaskBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, std::uint8_t mask);

// Reads are unmasked in whole blocks of this size while frames are small.
inline constexpr std::size_t kMaskBlock = 64;

// The mask spread over a lane, made once per read.
struct LaneMask {
#if defined(__SSE2__)
    explicit LaneMask(std::uint8_t mask) : wide(_mm_set1_epi8(static_cast<char>(mask))) {}
    __m128i wide;
#else
    explicit LaneMask(std::uint8_t mask) : wide(0x0101010101010101ull * mask) {}
    std::uint64_t wide;
#endif
};

// Keeps the compiler from reasoning about a value: a frame walk that
// advances by a known run length must not be rewritten to wait for the
// length read from memory, even where the two are known equal.
inline void HideFromOptimizer(std::uint32_t& value) {
#if defined(__GNUC__)
    asm volatile("" : "+r"(value));
#else
    (void)value;
#endif
}

// dst[i] = src[i] ^ mask for 64 bytes. Callers check the 64 bytes are there;
// GCC's bounds warning cannot see that check through the inlined walk of a
// short constant read, so it is off for this function.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
inline void MaskBlock(std::uint8_t* dst, const std::uint8_t* src, const LaneMask& mask) {
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 48));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_xor_si128(a, mask.wide));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), _mm_xor_si128(b, mask.wide));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 32), _mm_xor_si128(c, mask.wide));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 48), _mm_xor_si128(d, mask.wide));
#else
    for (std::size_t i = 0; i < kMaskBlock; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, src + i, 8);
        word ^= mask.wide;
        std::memcpy(dst + i, &word, 8);
    }
#endif
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The masked wire bytes of one outgoing message.
std::vector<std::uint8_t> BuildMaskedFrame(const std::uint8_t* body, std::size_t size, std::uint8_t mask);

// Reassembles incoming frames from reads of any size. Holds the unmasked
// bytes that do not yet form a complete frame; never holds more than one
// partial frame (below the maximum length) plus one read.
//
// A frame is taken only while more than 6 bytes remain behind the position,
// so a lone empty frame (exactly 6 bytes) waits for one more byte.
class FrameReassembler {
public:
    enum class Result { Ok, BadLength };

    FrameReassembler(std::uint8_t mask, std::size_t maxFrameLength = kDefaultMaxFrameLength)
        : mask_(mask),
          maxFrameLength_(maxFrameLength < kFrameHeaderSize ? kFrameHeaderSize : maxFrameLength) {}

    // Appends n received bytes and calls onBody(const uint8_t* body, size_t size)
    // for every complete frame, in order. The body pointer is valid only
    // during the call. A length below 6 or above the maximum stops the feed,
    // discards everything buffered and returns BadLength (frames before it
    // were already delivered).
    template <class OnBody>
    Result Feed(const std::uint8_t* data, std::size_t n, OnBody&& onBody);

    void Clear() {
        begin_ = 0;
        end_ = 0;
    }
    std::size_t Buffered() const { return end_ - begin_; }
    std::size_t MaxFrameLength() const { return maxFrameLength_; }
    // The length field of the frame that made the last feed fail.
    std::int64_t LastBadLength() const { return lastBadLength_; }

private:
    // Appends and walks the buffered bytes: the general path, used while a
    // frame begun in an earlier read is still open.
    template <class OnBody>
    Result FeedBuffered(const std::uint8_t* data, std::size_t n, OnBody& onBody);
    // Frames straight from a read with nothing buffered before it: the read
    // is unmasked ahead of the walk in the same loop, so the walk from frame
    // to frame overlaps the unmasking.
    template <class OnBody>
    Result FeedDirect(const std::uint8_t* data, std::size_t n, OnBody& onBody);
    // How many more bytes the buffered partial frame needs before it can be
    // taken or refused (at least one).
    std::size_t PendingNeed() const;
    // Lengths in [6, max] pass one unsigned compare: length - 6 <= span.
    std::uint32_t LengthSpan() const {
        // Capped so that negative lengths (huge when unsigned) never pass.
        constexpr std::size_t kMostSpan = 0x7FFFFFFF - kFrameHeaderSize;
        return static_cast<std::uint32_t>(std::min(maxFrameLength_ - kFrameHeaderSize, kMostSpan));
    }
    void Reserve(std::size_t kept, std::size_t n);
    void Append(const std::uint8_t* data, std::size_t n);
    static std::uint32_t ReadUint32(const std::uint8_t* p) {
        std::uint32_t v;
        std::memcpy(&v, p, sizeof v);
        if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
        return v;
    }
    static std::int32_t ReadInt32(const std::uint8_t* p) {
        std::uint32_t v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                          std::uint32_t(p[3]) << 24;
        return static_cast<std::int32_t>(v);
    }

    std::uint8_t mask_;
    std::size_t maxFrameLength_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;  // first unread byte
    std::size_t end_ = 0;    // one past the last buffered byte
    std::int64_t lastBadLength_ = 0;
};

template <class OnBody>
FrameReassembler::Result FrameReassembler::Feed(const std::uint8_t* data, std::size_t n, OnBody&& onBody) {
    // Complete a frame left open by the last read through the buffer, with
    // just the bytes it needs; then the rest of the read goes direct.
    std::size_t used = 0;
    while (begin_ != end_ && used < n) {
        const std::size_t take = std::min(PendingNeed(), n - used);
        if (FeedBuffered(data + used, take, onBody) == Result::BadLength) return Result::BadLength;
        used += take;
    }
    if (used == n) return Result::Ok;
    return FeedDirect(data + used, n - used, onBody);
}

template <class OnBody>
FrameReassembler::Result FrameReassembler::FeedBuffered(const std::uint8_t* data, std::size_t n, OnBody& onBody) {
    Append(data, n);
    // Locals, not members, in the loop: onBody may write through references
    // the compiler cannot tell apart from this object, which would reload
    // every member after each frame.
    const std::uint8_t* const buffer = buffer_.get();
    const std::size_t end = end_;
    const std::uint32_t span = LengthSpan();
    std::size_t pos = begin_;
    while (end - pos > kFrameHeaderSize) {
        const std::int32_t length = ReadInt32(buffer + pos + 2);
        if (static_cast<std::uint32_t>(length) - static_cast<std::uint32_t>(kFrameHeaderSize) > span) {
            lastBadLength_ = length;
            Clear();
            return Result::BadLength;
        }
        const std::size_t frameSize = static_cast<std::size_t>(length);
        if (end - pos < frameSize) break;
        onBody(static_cast<const std::uint8_t*>(buffer + pos + kFrameHeaderSize), frameSize - kFrameHeaderSize);
        pos += frameSize;
    }
    begin_ = pos;
    if (begin_ == end_) Clear();
    return Result::Ok;
}

template <class OnBody>
FrameReassembler::Result FrameReassembler::FeedDirect(const std::uint8_t* data, std::size_t n, OnBody& onBody) {
    // The unmasked read goes to the buffer's start, as Append would put it.
    Reserve(0, n);
    std::uint8_t* const out = buffer_.get();
    const std::uint32_t span = LengthSpan();
    // Lengths a frame of at most one block may have, in one unsigned compare.
    const std::uint32_t blockSpan = std::min<std::uint32_t>(span, kMaskBlock - kFrameHeaderSize);
    std::size_t pos = 0;
    if (n >= 2 * kMaskBlock) {
        // Small frames while a block of the read is left: the read is
        // unmasked a block per frame ahead of the walk (the same stores as
        // unmasking it whole, and bodies are read from stores made frames
        // before), and the walk reads lengths from the unmasked bytes.
        // [0, unmasked) and the last block hold unmasked bytes; unmasked
        // gains a block per frame and a frame moves at most a block, so it
        // stays a block past the frame's start until it passes the last
        // block, after which the whole read is unmasked.
        const LaneMask lanes(mask_);
        const std::size_t lastBlock = n - kMaskBlock;
        MaskBlock(out, data, lanes);
        MaskBlock(out + kMaskBlock, data + kMaskBlock, lanes);
        MaskBlock(out + lastBlock, data + lastBlock, lanes);
        std::size_t unmasked = 2 * kMaskBlock;
        const std::uint8_t* frame = out;
        const std::uint8_t* const lastFrame = out + lastBlock;
        // The length of the last small frame taken (6, a valid length, at
        // first). While frames keep it (one message kind in a row), the next
        // frame's place is known before its length is read, which then only
        // has to match, so the walk does not wait for the read.
        std::uint32_t run = kFrameHeaderSize;
        while (frame <= lastFrame) {
            if (unmasked <= lastBlock) {
                MaskBlock(out + unmasked, data + unmasked, lanes);
                unmasked += kMaskBlock;
            }
            const std::uint32_t length = ReadUint32(frame + 2);
#if defined(__GNUC__) && defined(__x86_64__)
            // Compared in assembly: were the compare visible, the compiler
            // would know length == run below and step by the length read.
            asm goto("cmpl %0, %1\n\tje %l[sameLength]" : : "r"(length), "r"(run) : "cc" : sameLength);
#else
            std::uint32_t change = length ^ run;
            HideFromOptimizer(change);
            if (change == 0) goto sameLength;
#endif
            if (length - static_cast<std::uint32_t>(kFrameHeaderSize) > blockSpan) break;
            run = length;
        sameLength:
            onBody(frame + kFrameHeaderSize, static_cast<std::size_t>(run - kFrameHeaderSize));
            frame += run;
        }
        pos = static_cast<std::size_t>(frame - out);
        if (unmasked < lastBlock) MaskBytes(out + unmasked, data + unmasked, lastBlock - unmasked, mask_);
    } else {
        MaskBytes(out, data, n, mask_);
    }
    // Any other frame: near the read's end, larger than a block, or refused.
    while (n - pos > kFrameHeaderSize) {
        const std::uint32_t length = ReadUint32(out + pos + 2);
        if (length - static_cast<std::uint32_t>(kFrameHeaderSize) > span) {
            lastBadLength_ = static_cast<std::int32_t>(length);
            Clear();
            return Result::BadLength;
        }
        if (n - pos < length) break;
        onBody(static_cast<const std::uint8_t*>(out + pos + kFrameHeaderSize), length - kFrameHeaderSize);
        pos += length;
    }
    begin_ = pos;
    end_ = n;
    if (begin_ == end_) Clear();
    return Result::Ok;
}

}  // namespace orv
