/*
 * Packs values into bytes and takes them apart again, over a growing memory block or a file. The
 * constructor fixes the mode, and operations on a buffer check it, except Close(). Typed writes
 * pass their bytes to Write(), which overwrites and extends stream_ at position_ or hands them to
 * the file. Reads test Remaining() first and then advance through Take(), so a read that finds too
 * few bytes leaves position_ where it was. position_ stays at or below the size of stream_.
 */
#include "scripthost/DataBuffer.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>


namespace orv {
namespace {

constexpr const char* kClosedText = "Cannot access a closed buffer.";
constexpr const char* kEndText = "Unable to read beyond the end of the stream.";

template <class T>
T LoadLittle(const std::uint8_t* p) {
    std::make_unsigned_t<T> v = 0;
    // Works on the unsigned type, so high bytes are shifted in without a sign; the cast at the end
    // restores it: FE FF FF FF becomes 0xFFFFFFFE, which is -2 as int32.
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::make_unsigned_t<T>>(p[i]) << (8 * i);
    return static_cast<T>(v);
}

template <class T>
void StoreLittle(std::uint8_t* p, T value) {
    auto v = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

template <class U>
void StoreBig(std::uint8_t* p, U v) {
    for (std::size_t i = 0; i < sizeof(U); ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * (sizeof(U) - 1 - i)));
}

template <class U>
U LoadBig(const std::uint8_t* p) {
    U v = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>(v << 8) | p[i];
    return v;
}

}  // namespace

const TextEncoding& DataBuffer::BIG5Encoding() {
    static const TextEncoding encoding = TextEncoding::FromCodePage(950);
    return encoding;
}

const TextEncoding& DataBuffer::UnicodeEncoding() {
    static const TextEncoding encoding = TextEncoding::FromCodePage(1200);
    return encoding;
}

DataBuffer::DataBuffer() : mode_(Mode::Writer) {}

DataBuffer::DataBuffer(std::vector<std::uint8_t> data) : mode_(Mode::Reader), stream_(std::move(data)) {}

DataBuffer::DataBuffer(const std::string& fileName, bool isWrite)
    : mode_(isWrite ? Mode::FileWriter : Mode::Reader) {
    if (!isWrite) return;
    // Mode r+b keeps the contents and starts at byte 0, but needs an existing file. Since w+b
    // would empty one, it is tried only when the file is missing; any other failure, such as
    // denied access, is thrown.
    fs_ = std::fopen(fileName.c_str(), "r+b");
    if (!fs_ && errno == ENOENT) fs_ = std::fopen(fileName.c_str(), "w+b");
    if (!fs_) throw std::system_error(errno, std::generic_category(), "cannot open \"" + fileName + "\"");
}

DataBuffer::~DataBuffer() {
    Close();
}

void DataBuffer::RequireOpen() const {
    if (mode_ == Mode::Closed) throw std::logic_error(kClosedText);
}

void DataBuffer::RequireMemory() const {
    RequireOpen();
    if (mode_ == Mode::FileWriter) throw std::logic_error("A file buffer has no memory buffer.");
}

void DataBuffer::RequireReader() const {
    RequireOpen();
    if (mode_ != Mode::Reader) throw std::logic_error("This buffer was made for writing; it has no reader.");
}

void DataBuffer::Write(const void* bytes, std::size_t size) {
    RequireOpen();
    if (mode_ == Mode::Reader) throw std::logic_error("This buffer was made for reading; it has no writer.");
    // Comes after the mode checks, so even an empty write fails on a reader; it also keeps memcpy
    // from getting the null pointer an empty vector may give.
    if (size == 0) return;
    if (mode_ == Mode::FileWriter) {
        if (std::fwrite(bytes, 1, size, fs_) != size) {
            throw std::system_error(errno, std::generic_category(), "cannot write to the file");
        }
        return;
    }
    // Grows only by what reaches past the end. With 6 bytes held and position_ at 4, writing 4
    // bytes replaces the last two and extends the block to 8.
    if (position_ + size > stream_.size()) stream_.resize(position_ + size);
    std::memcpy(stream_.data() + position_, bytes, size);
    position_ += size;
}

// The pointer leads into stream_ and holds only until that vector changes, so callers decode or
// copy at once.
const std::uint8_t* DataBuffer::Take(std::size_t size) {
    const std::uint8_t* p = stream_.data() + position_;
    position_ += size;
    return p;
}

void DataBuffer::WriteBoolean(bool v) {
    WriteByte(v ? 1 : 0);
}
void DataBuffer::WriteByte(std::uint8_t v) {
    Write(&v, 1);
}

void DataBuffer::WriteUInt16(std::uint16_t v) {
    std::uint8_t b[2];
    StoreLittle(b, v);
    Write(b, sizeof b);
}

void DataBuffer::WriteUInt32(std::uint32_t v) {
    std::uint8_t b[4];
    StoreLittle(b, v);
    Write(b, sizeof b);
}

void DataBuffer::WriteInt32(std::int32_t v) {
    std::uint8_t b[4];
    StoreLittle(b, v);
    Write(b, sizeof b);
}

void DataBuffer::WriteInt64(std::int64_t v) {
    std::uint8_t b[8];
    StoreLittle(b, v);
    Write(b, sizeof b);
}

void DataBuffer::WriteFloat(float v) {
    std::uint8_t b[4];
    StoreBig(b, std::bit_cast<std::uint32_t>(v));
    Write(b, sizeof b);
}

void DataBuffer::WriteDouble(double v) {
    std::uint8_t b[8];
    StoreBig(b, std::bit_cast<std::uint64_t>(v));
    Write(b, sizeof b);
}

// No length goes out, so the reading side must know the count to give ReadString(), which is in
// Big5 bytes, not characters.
void DataBuffer::WriteString(const std::string& v) {
    const std::string bytes = BIG5Encoding().GetBytes(v);
    Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void DataBuffer::WriteBytes(const std::vector<std::uint8_t>& v) {
    Write(v.data(), v.size());
}
void DataBuffer::WriteBytes(const std::string& v) {
    Write(v.data(), v.size());
}

// Puts the byte count in front as a little-endian int32, the form ReadBuffer() takes apart: the
// bytes 61 62 go out as 02 00 00 00 61 62.
void DataBuffer::WriteBuffer(const std::vector<std::uint8_t>& byteBuffer) {
    WriteInt32(static_cast<std::int32_t>(byteBuffer.size()));
    WriteBytes(byteBuffer);
}

void DataBuffer::WriteBuffer(const std::string& byteBuffer) {
    WriteInt32(static_cast<std::int32_t>(byteBuffer.size()));
    WriteBytes(byteBuffer);
}

bool DataBuffer::ReadBoolean() {
    RequireReader();
    return Remaining() >= 1 && *Take(1) != 0;
}

std::uint8_t DataBuffer::ReadByte() {
    RequireReader();
    return Remaining() >= 1 ? *Take(1) : 0;
}

std::uint16_t DataBuffer::ReadUInt16() {
    RequireReader();
    return Remaining() >= 2 ? LoadLittle<std::uint16_t>(Take(2)) : 0;
}

std::uint32_t DataBuffer::ReadUInt32() {
    RequireReader();
    return Remaining() >= 4 ? LoadLittle<std::uint32_t>(Take(4)) : 0;
}

std::int32_t DataBuffer::ReadInt32() {
    RequireReader();
    return Remaining() >= 4 ? LoadLittle<std::int32_t>(Take(4)) : 0;
}

std::string DataBuffer::ReadInt64() {
    RequireReader();
    return Remaining() >= 8 ? std::to_string(LoadLittle<std::int64_t>(Take(8))) : "0";
}

// Expects the low byte first, so 1.0 must arrive as six zero bytes, F0, 3F. WriteDouble() turns
// 1.0 into 3F, F0 and six zero bytes, which does not read back as 1.0 here.
double DataBuffer::ReadDouble() {
    RequireReader();
    return Remaining() >= 8 ? std::bit_cast<double>(LoadLittle<std::uint64_t>(Take(8))) : 0.0;
}

std::string DataBuffer::ReadString(int length) {
    RequireReader();
    if (length < 0) throw std::invalid_argument("ReadString length must not be negative");
    if (length == 0 || Remaining() < static_cast<std::size_t>(length)) return {};
    const std::uint8_t* bytes = Take(static_cast<std::size_t>(length));
    return BIG5Encoding().GetString({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)});
}

// Zero gives an empty vector, even at the end of the data; no value means too few bytes remained.
std::optional<std::vector<std::uint8_t>> DataBuffer::ReadBytes(int length) {
    RequireReader();
    if (length < 0) throw std::invalid_argument("ReadBytes length must not be negative");
    if (Remaining() < static_cast<std::size_t>(length)) return std::nullopt;
    const std::uint8_t* p = Take(static_cast<std::size_t>(length));
    return std::vector<std::uint8_t>(p, p + length);
}

float DataBuffer::ReadFloat() {
    RequireReader();
    if (Remaining() < 4) throw std::out_of_range(kEndText);
    return std::bit_cast<float>(LoadBig<std::uint32_t>(Take(4)));
}

std::vector<std::uint8_t> DataBuffer::ReadBuffer() {
    RequireReader();
    if (Remaining() < 4) throw std::out_of_range(kEndText);
    // Peeks at the count without advancing, so the throws below leave the position in front of it.
    const auto count = LoadLittle<std::int32_t>(stream_.data() + position_);
    if (count < 0) throw std::out_of_range("ReadBuffer: negative byte count");
    // The count is checked against the data before anything is allocated.
    if (Remaining() - 4 < static_cast<std::size_t>(count)) throw std::out_of_range(kEndText);
    Take(4);
    const std::uint8_t* p = Take(static_cast<std::size_t>(count));
    return {p, p + count};
}

std::size_t DataBuffer::length() const {
    RequireMemory();
    return Remaining();
}

void DataBuffer::Seek(std::int64_t position) {
    RequireOpen();
    if (position < 0) throw std::out_of_range("Seek position must not be negative");
    if (mode_ == Mode::FileWriter) {
        std::fflush(fs_);
        const long here = std::ftell(fs_);
        // The size is found by going to the end, so the old place is noted first and restored when
        // position is not below the size: in a 10-byte file Seek(4) goes to 4, while Seek(10)
        // stays put.
        std::fseek(fs_, 0, SEEK_END);
        const long size = std::ftell(fs_);
        std::fseek(fs_, position < size ? static_cast<long>(position) : here, SEEK_SET);
        return;
    }
    if (static_cast<std::uint64_t>(position) < stream_.size()) position_ = static_cast<std::size_t>(position);
}

// Copies the whole block whatever the position, unlike length(), which is 0 right after plain
// writes.
std::vector<std::uint8_t> DataBuffer::ToBytes() {
    RequireMemory();
    return stream_;
}

void DataBuffer::Flush() {
    RequireOpen();
    if (fs_) std::fflush(fs_);
}

void DataBuffer::Clear() {
    RequireMemory();
    stream_.clear();
    position_ = 0;
}

// Makes no mode check, so it can be repeated; the destructor relies on this after an explicit
// Close().
void DataBuffer::Close() {
    if (fs_) std::fclose(fs_);
    fs_ = nullptr;
    stream_.clear();
    stream_.shrink_to_fit();
    position_ = 0;
    mode_ = Mode::Closed;
}

}  // namespace orv
