// Appends protobuf wire primitives to a byte buffer: varints, zigzag,
// little-endian fixed widths, tags, and length prefixes written after the
// payload (so nested messages need no size pass).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace orv::lualibs {

enum class WireType : std::uint32_t { Varint = 0, Fixed64 = 1, Length = 2, StartGroup = 3, EndGroup = 4, Fixed32 = 5 };

class PbWireWriter {
public:
    explicit PbWireWriter(std::string& out) : out_(out) {}

    // Values of a few bytes go in byte by byte: an append of a short run
    // costs a library call and a memmove each, a push_back a store.
    void Varint(std::uint64_t v) {
        while (v >= 0x80) {
            out_.push_back(static_cast<char>(v | 0x80));
            v >>= 7;
        }
        out_.push_back(static_cast<char>(v));
    }
    // int32 and enum values travel sign-extended to 64 bits (10 bytes when negative).
    void Int32(std::int32_t v) { Varint(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
    void SInt32(std::int32_t v) {
        Varint((static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31));
    }
    void SInt64(std::int64_t v) {
        Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    void Fixed32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>(v >> (8 * i)));
    }
    void Fixed64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) out_.push_back(static_cast<char>(v >> (8 * i)));
    }
    void Tag(int number, WireType type) {
        Varint((static_cast<std::uint64_t>(number) << 3) | static_cast<std::uint32_t>(type));
    }
    void Bytes(const char* data, std::size_t size) {
        Varint(size);
        out_.append(data, size);
    }

    // BeginLength() then the payload then EndLength(mark): the payload gets
    // its length prefix. One byte is reserved; longer prefixes shift it.
    std::size_t BeginLength() {
        out_.push_back('\0');
        return out_.size();
    }
    void EndLength(std::size_t mark) {
        const std::size_t len = out_.size() - mark;
        if (len < 0x80) {
            out_[mark - 1] = static_cast<char>(len);
            return;
        }
        char buf[10];
        int n = 0;
        std::uint64_t v = len;
        while (v >= 0x80) {
            buf[n++] = static_cast<char>(v | 0x80);
            v >>= 7;
        }
        buf[n++] = static_cast<char>(v);
        out_.insert(mark - 1, static_cast<std::size_t>(n - 1), '\0');
        std::memcpy(&out_[mark - 1], buf, static_cast<std::size_t>(n));
    }

    std::size_t Size() const { return out_.size(); }

private:
    std::string& out_;
};

}  // namespace orv::lualibs
