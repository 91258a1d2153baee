// A sequential reader over bytes (a text asset's) or over an open file,
// handed to the scripts for reading data assets and data files. Integers
// are little-endian, floats big-endian and doubles little-endian (the data
// buffer's byte orders). Every read that needs more bytes than remain
// throws std::out_of_range and consumes nothing; a closed reader throws
// std::logic_error. Lengths come from the data being read, so they are
// checked against what remains before anything is allocated.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace orv {

class ByteStreamReader {
public:
    explicit ByteStreamReader(std::vector<std::uint8_t> bytes);
    // Takes the open file (closed with the reader).
    ByteStreamReader(std::FILE* file, std::uint64_t size);
    ~ByteStreamReader();
    ByteStreamReader(const ByteStreamReader&) = delete;
    ByteStreamReader& operator=(const ByteStreamReader&) = delete;

    bool ReadBoolean();
    std::uint8_t ReadByte();
    std::int8_t ReadSByte();
    std::int16_t ReadInt16();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    std::string ReadInt64();   // decimal text, so that scripts keep all 64 bits
    std::string ReadUInt64();  // decimal text
    float ReadFloat();
    double ReadDouble();
    std::vector<std::uint8_t> ReadBytes(std::int64_t count);
    // The next `count` bytes as text (UTF-8 stays UTF-8).
    std::string ReadString(std::int64_t count);
    // A 16-bit little-endian byte count, then that many bytes of UTF-8 text.
    std::string ReadUTF();

    std::uint64_t position() const;
    // Moves within 0..length; outside throws std::out_of_range.
    void SetPosition(std::int64_t position);
    std::uint64_t length() const;
    std::uint64_t remaining() const;
    bool IsClosed() const { return closed_; }
    void Close();

private:
    void Take(void* out, std::uint64_t size);
    void RequireOpen() const;

    std::vector<std::uint8_t> bytes_;
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    bool closed_ = false;
};

}  // namespace orv
