// Bounded cursor over protobuf wire bytes. Every read checks the bytes left
// first, so malformed input (cut varints, lengths past the end, unbalanced
// groups) ends in `false`, never in a read outside the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orv::lualibs {

class PbWireReader {
public:
    PbWireReader(const char* begin, const char* end)
        : p_(reinterpret_cast<const unsigned char*>(begin)), end_(reinterpret_cast<const unsigned char*>(end)) {}

    bool AtEnd() const { return p_ >= end_; }
    const char* Pos() const { return reinterpret_cast<const char*>(p_); }

    // Up to 10 bytes; bits past 64 are dropped, as libprotobuf does.
    bool Varint(std::uint64_t* out) {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            if (p_ >= end_) return false;
            const unsigned b = *p_++;
            if (shift < 64) v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (b < 0x80) {
                *out = v;
                return true;
            }
        }
        return false;
    }
    // Up to 5 bytes, bits past 32 dropped: libprotobuf's rule for tags.
    bool Tag(std::uint32_t* out) {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (p_ >= end_) return false;
            const unsigned b = *p_++;
            v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (b < 0x80) {
                *out = v;
                return true;
            }
        }
        return false;
    }
    bool Fixed32(std::uint32_t* out) {
        if (end_ - p_ < 4) return false;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p_[i]) << (8 * i);
        p_ += 4;
        *out = v;
        return true;
    }
    bool Fixed64(std::uint64_t* out) {
        if (end_ - p_ < 8) return false;
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(p_[i]) << (8 * i);
        p_ += 8;
        *out = v;
        return true;
    }
    // A length-delimited payload, which must lie inside the buffer. The
    // length is libprotobuf's size: at most 5 bytes, at most INT32_MAX.
    bool Bytes(const char** data, std::size_t* size) {
        std::uint32_t len = 0;
        for (int i = 0;; ++i) {
            if (p_ >= end_) return false;
            const unsigned b = *p_++;
            if (i == 4) {
                if (b >= 8) return false;
                len |= static_cast<std::uint32_t>(b) << 28;
                break;
            }
            len |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if (b < 0x80) break;
        }
        if (len > static_cast<std::uint64_t>(end_ - p_)) return false;
        *data = reinterpret_cast<const char*>(p_);
        *size = len;
        p_ += len;
        return true;
    }
    // Skips the value of a field whose tag was just read. Groups nest at
    // most `depth` levels and must close with their own number.
    bool Skip(std::uint32_t tag, int depth) {
        switch (tag & 7) {
        case 0: { std::uint64_t v; return Varint(&v); }
        case 1: { std::uint64_t v; return Fixed64(&v); }
        case 2: { const char* d; std::size_t n; return Bytes(&d, &n); }
        case 5: { std::uint32_t v; return Fixed32(&v); }
        case 3: {
            if (depth <= 0) return false;
            for (;;) {
                std::uint32_t inner;
                if (!Tag(&inner) || (inner >> 3) == 0) return false;
                if ((inner & 7) == 4) return (inner >> 3) == (tag >> 3);
                if (!Skip(inner, depth - 1)) return false;
            }
        }
        default: return false;  // 4 (an unmatched group end), 6, 7
        }
    }

private:
    const unsigned char* p_;
    const unsigned char* end_;
};

}  // namespace orv::lualibs
