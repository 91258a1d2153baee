// The game server's framing, both directions: a 2-byte marker, a 4-byte
// length (6 + body length), then the body; all integers little-endian and
// every byte on the wire combined with the one-byte frame mask by XOR.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace orv {

inline constexpr std::uint16_t kFrameMarker = 37312;  // 0x91C0, bytes C0 91; never checked on receipt
inline constexpr std::size_t kFrameHeaderSize = 6;
inline constexpr std::size_t kDefaultMaxFrameLength = 16u * 1024u * 1024u;

// dst[i] = src[i] ^ mask for n bytes; dst may equal src.
void MaskBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, std::uint8_t mask);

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
    void Append(const std::uint8_t* data, std::size_t n);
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
    Append(data, n);
    // Locals, not members, in the loop: onBody may write through references
    // the compiler cannot tell apart from this object, which would reload
    // every member after each frame.
    const std::uint8_t* const buffer = buffer_.get();
    const std::size_t end = end_;
    // Lengths in [6, max] pass one unsigned compare.
    // Capped so that negative lengths (huge when unsigned) never pass.
    constexpr std::size_t kMostSpan = 0x7FFFFFFF - kFrameHeaderSize;
    const auto span = static_cast<std::uint32_t>(std::min(maxFrameLength_ - kFrameHeaderSize, kMostSpan));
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

}  // namespace orv
