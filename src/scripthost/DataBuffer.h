// The binary reader and writer the scripts use to build and take apart
// messages (and to write binary files). A buffer is made either for writing
// or for reading; operations of the other kind fail.
//
// Byte order: integers little-endian; floats big-endian both ways; doubles
// written big-endian but read little-endian (peers rely on this asymmetry).
// Texts are Big5 (code page 950) with no length and no terminator; on the
// native side they are UTF-8. Failures are thrown (std::logic_error for an
// operation the buffer does not offer, std::out_of_range for reading past
// the end where the read is not checked); the binding turns them into Lua
// errors.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "scripthost/util/TextEncoding.h"

namespace orv {

class DataBuffer {
public:
    static const TextEncoding& BIG5Encoding();     // code page 950
    static const TextEncoding& UnicodeEncoding();  // UTF-16 little-endian

    DataBuffer();                                         // empty memory buffer with a writer
    explicit DataBuffer(std::vector<std::uint8_t> data);  // reader over exactly these bytes
    explicit DataBuffer(const std::string& data)
        : DataBuffer(std::vector<std::uint8_t>(data.begin(), data.end())) {}
    // isWrite true: opens (creating if needed, keeping its contents) the
    // file for writing from its first byte. isWrite false: an empty memory
    // buffer with a reader; the file is not opened.
    DataBuffer(const std::string& fileName, bool isWrite);
    ~DataBuffer();
    DataBuffer(const DataBuffer&) = delete;
    DataBuffer& operator=(const DataBuffer&) = delete;

    void WriteBoolean(bool v);
    void WriteByte(std::uint8_t v);
    void WriteUInt16(std::uint16_t v);
    void WriteUInt32(std::uint32_t v);
    void WriteInt32(std::int32_t v);
    void WriteInt64(std::int64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteString(const std::string& v);
    void WriteBytes(const std::vector<std::uint8_t>& v);
    void WriteBytes(const std::string& v);
    void WriteBuffer(const std::vector<std::uint8_t>& byteBuffer);
    void WriteBuffer(const std::string& byteBuffer);

    // Checked reads: a neutral value and nothing consumed when too few bytes remain.
    bool ReadBoolean();
    std::uint8_t ReadByte();
    std::uint16_t ReadUInt16();
    std::uint32_t ReadUInt32();
    std::int32_t ReadInt32();
    std::string ReadInt64();  // decimal text, so that scripts keep all 64 bits
    double ReadDouble();
    std::string ReadString(int length);
    std::optional<std::vector<std::uint8_t>> ReadBytes(int length);
    // Unchecked reads: throw std::out_of_range past the end.
    float ReadFloat();
    std::vector<std::uint8_t> ReadBuffer();

    // Bytes from the position to the end of the memory buffer.
    std::size_t length() const;
    // Moves to position when it is inside the data; at or past the end
    // nothing changes.
    void Seek(std::int64_t position);
    std::vector<std::uint8_t> ToBytes();
    void Flush();
    void Clear();
    void Close();  // closes everything; every later operation but Close fails

private:
    enum class Mode { Writer, Reader, FileWriter, Closed };

    void RequireOpen() const;
    void RequireMemory() const;
    void RequireReader() const;
    void Write(const void* bytes, std::size_t size);
    std::size_t Remaining() const { return stream_.size() - position_; }
    const std::uint8_t* Take(std::size_t size);  // advances; caller checked Remaining

    Mode mode_;
    std::vector<std::uint8_t> stream_;
    std::size_t position_ = 0;
    std::FILE* fs_ = nullptr;
};

}  // namespace orv
