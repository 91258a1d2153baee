/*
 * Serves sequential reads from either a byte vector or an open C file, behind one position and one
 * size. The typed reads fetch raw bytes through Take, which checks that the reader is open, checks
 * the bounds, copies and advances, and then bring them into the host's byte order. ReadUTF is
 * layered on top: its count comes from ReadUInt16 and its text from ReadString, which uses
 * ReadBytes.
 */
#include "resources/loads/ByteStreamReader.h"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace orv {

// size_ is read from bytes_ because the parameter is left empty by the move. This relies on bytes_
// being declared before size_, so that it is initialised first.
ByteStreamReader::ByteStreamReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)), size_(bytes_.size()) {}

ByteStreamReader::ByteStreamReader(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}

ByteStreamReader::~ByteStreamReader() { Close(); }

// May be called again, as the destructor does after an explicit close: file_ is null by then, so
// the file is closed once.
void ByteStreamReader::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    bytes_ = {};
    closed_ = true;
}

void ByteStreamReader::RequireOpen() const {
    if (closed_) throw std::logic_error("the reader is closed");
}

std::uint64_t ByteStreamReader::position() const {
    RequireOpen();
    return position_;
}
std::uint64_t ByteStreamReader::length() const {
    RequireOpen();
    return size_;
}
std::uint64_t ByteStreamReader::remaining() const {
    RequireOpen();
    return size_ - position_;
}

void ByteStreamReader::SetPosition(std::int64_t position) {
    RequireOpen();
    // The end itself is a valid position: with 10 bytes, 10 is accepted and leaves 0 remaining,
    // while 11 throws.
    if (position < 0 || static_cast<std::uint64_t>(position) > size_)
        throw std::out_of_range("position " + std::to_string(position) + " is outside 0.." + std::to_string(size_));
    position_ = static_cast<std::uint64_t>(position);
}

void ByteStreamReader::Take(void* out, std::uint64_t size) {
    RequireOpen();
    // Compared with the rest, since position_ + size could wrap for a huge size. position_ stays
    // within size_, so the subtraction cannot go below zero: at 8 of 10 bytes, a read of 2 passes
    // and one of 3 throws.
    if (size > size_ - position_) throw std::out_of_range("read past the end of the data");
    if (size == 0) return;
    if (file_) {
        // Seeking before each read makes position_ the only position that counts, so SetPosition
        // need not touch the file. A short read throws before position_ moves.
        if (std::fseek(file_, static_cast<long>(position_), SEEK_SET) != 0 || std::fread(out, 1, size, file_) != size)
            throw std::runtime_error("reading the file failed");
    } else {
        std::memcpy(out, bytes_.data() + position_, size);
    }
    position_ += size;
}

namespace {
// Reverses the bytes through a copy, so it works for floating-point types too: 01 02 03 04 becomes
// 04 03 02 01. A single byte comes back unchanged.
template <typename T>
T Swapped(T value) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
    std::memcpy(&value, b, sizeof(T));
    return value;
}
template <typename T>
T FromLittle(T value) {
    return std::endian::native == std::endian::little ? value : Swapped(value);
}
template <typename T>
T FromBig(T value) {
    return std::endian::native == std::endian::big ? value : Swapped(value);
}
}  // namespace

#define ORV_READ_LE(T)      \
    T value;                \
    Take(&value, sizeof(T)); \
    return FromLittle(value)

bool ByteStreamReader::ReadBoolean() { return ReadByte() != 0; }
std::uint8_t ByteStreamReader::ReadByte() { ORV_READ_LE(std::uint8_t); }
std::int8_t ByteStreamReader::ReadSByte() { ORV_READ_LE(std::int8_t); }
std::int16_t ByteStreamReader::ReadInt16() { ORV_READ_LE(std::int16_t); }
std::uint16_t ByteStreamReader::ReadUInt16() { ORV_READ_LE(std::uint16_t); }
std::int32_t ByteStreamReader::ReadInt32() { ORV_READ_LE(std::int32_t); }
std::uint32_t ByteStreamReader::ReadUInt32() { ORV_READ_LE(std::uint32_t); }
#undef ORV_READ_LE

std::string ByteStreamReader::ReadInt64() {
    std::int64_t value;
    Take(&value, sizeof value);
    return std::to_string(FromLittle(value));
}
std::string ByteStreamReader::ReadUInt64() {
    std::uint64_t value;
    Take(&value, sizeof value);
    return std::to_string(FromLittle(value));
}

// Needs the swap on a little-endian host, unlike the other reads: the bytes 3F 80 00 00 give 1.0.
float ByteStreamReader::ReadFloat() {
    float value;
    Take(&value, sizeof value);
    return FromBig(value);
}

double ByteStreamReader::ReadDouble() {
    double value;
    Take(&value, sizeof value);
    return FromLittle(value);
}

std::vector<std::uint8_t> ByteStreamReader::ReadBytes(std::int64_t count) {
    RequireOpen();
    if (count < 0) throw std::out_of_range("negative byte count");
    if (static_cast<std::uint64_t>(count) > size_ - position_) throw std::out_of_range("read past the end of the data");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    Take(bytes.data(), bytes.size());
    return bytes;
}

std::string ByteStreamReader::ReadString(std::int64_t count) {
    auto bytes = ReadBytes(count);
    return std::string(bytes.begin(), bytes.end());
}

std::string ByteStreamReader::ReadUTF() {
    // Kept because the count is consumed before the text turns out too short: from position 4, a
    // count of 10 with 6 bytes left moves to 6, throws, and is set back to 4.
    const std::uint64_t start = position();
    const std::uint16_t count = ReadUInt16();
    try {
        return ReadString(count);
    } catch (const std::out_of_range&) {
        position_ = start;  // nothing consumed
        throw;
    }
}

}  // namespace orv
