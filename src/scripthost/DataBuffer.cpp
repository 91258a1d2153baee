#include "scripthost/DataBuffer.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <iconv.h>

namespace orv {
namespace {

constexpr const char* kClosedText = "Cannot access a closed buffer.";
constexpr const char* kEndText = "Unable to read beyond the end of the stream.";

// Length of the UTF-8 sequence that starts with `lead`, 1 for stray bytes.
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// Converts with iconv, replacing what cannot be converted by `replacement`
// (already in the target encoding) and skipping the offending input.
std::string Convert(const std::string& from, const std::string& to, const char* data, std::size_t size,
                    const std::string& replacement, bool inputIsUtf8) {
    iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::system_error(errno, std::generic_category(),
                                "no text conversion from " + from + " to " + to);
    }
    std::string out;
    out.reserve(size * 2 + 8);
    char* in = const_cast<char*>(data);
    std::size_t inLeft = size;
    char chunk[1024];
    while (inLeft > 0) {
        char* dst = chunk;
        std::size_t dstLeft = sizeof chunk;
        const std::size_t done = ::iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(chunk, sizeof chunk - dstLeft);
        if (done != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        out += replacement;
        if (errno == EINVAL) break;  // incomplete sequence at the end
        std::size_t skip = inputIsUtf8 ? Utf8SequenceLength(static_cast<unsigned char>(*in)) : 1;
        if (skip > inLeft) skip = inLeft;
        in += skip;
        inLeft -= skip;
    }
    char* dst = chunk;
    std::size_t dstLeft = sizeof chunk;
    ::iconv(cd, nullptr, nullptr, &dst, &dstLeft);  // closing shift sequence, if any
    out.append(chunk, sizeof chunk - dstLeft);
    ::iconv_close(cd);
    return out;
}

template <class T>
T LoadLittle(const std::uint8_t* p) {
    std::make_unsigned_t<T> v = 0;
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

std::vector<std::uint8_t> TextEncoding::GetBytes(const std::string& utf8) const {
    static const std::string question = "?";
    const std::string replacement = Convert("UTF-8", name_, question.data(), question.size(), "", true);
    const std::string bytes = Convert("UTF-8", name_, utf8.data(), utf8.size(), replacement, true);
    return {bytes.begin(), bytes.end()};
}

std::string TextEncoding::GetString(const std::uint8_t* data, std::size_t size) const {
    return Convert(name_, "UTF-8", reinterpret_cast<const char*>(data), size, "?", false);
}

const TextEncoding& DataBuffer::BIG5Encoding() {
    static const TextEncoding encoding("CP950");
    return encoding;
}

const TextEncoding& DataBuffer::UnicodeEncoding() {
    static const TextEncoding encoding("UTF-16LE");
    return encoding;
}

DataBuffer::DataBuffer() : mode_(Mode::Writer) {}

DataBuffer::DataBuffer(std::vector<std::uint8_t> data) : mode_(Mode::Reader), stream_(std::move(data)) {}

DataBuffer::DataBuffer(const std::string& fileName, bool isWrite)
    : mode_(isWrite ? Mode::FileWriter : Mode::Reader) {
    if (!isWrite) return;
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
    if (size == 0) return;
    if (mode_ == Mode::FileWriter) {
        if (std::fwrite(bytes, 1, size, fs_) != size) {
            throw std::system_error(errno, std::generic_category(), "cannot write to the file");
        }
        return;
    }
    if (position_ + size > stream_.size()) stream_.resize(position_ + size);
    std::memcpy(stream_.data() + position_, bytes, size);
    position_ += size;
}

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

void DataBuffer::WriteString(const std::string& v) {
    const auto bytes = BIG5Encoding().GetBytes(v);
    Write(bytes.data(), bytes.size());
}

void DataBuffer::WriteBytes(const std::vector<std::uint8_t>& v) {
    Write(v.data(), v.size());
}
void DataBuffer::WriteBytes(const std::string& v) {
    Write(v.data(), v.size());
}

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

double DataBuffer::ReadDouble() {
    RequireReader();
    return Remaining() >= 8 ? std::bit_cast<double>(LoadLittle<std::uint64_t>(Take(8))) : 0.0;
}

std::string DataBuffer::ReadString(int length) {
    RequireReader();
    if (length < 0) throw std::invalid_argument("ReadString length must not be negative");
    if (length == 0 || Remaining() < static_cast<std::size_t>(length)) return {};
    return BIG5Encoding().GetString(Take(static_cast<std::size_t>(length)), static_cast<std::size_t>(length));
}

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
        std::fseek(fs_, 0, SEEK_END);
        const long size = std::ftell(fs_);
        std::fseek(fs_, position < size ? static_cast<long>(position) : here, SEEK_SET);
        return;
    }
    if (static_cast<std::uint64_t>(position) < stream_.size()) position_ = static_cast<std::size_t>(position);
}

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

void DataBuffer::Close() {
    if (fs_) std::fclose(fs_);
    fs_ = nullptr;
    stream_.clear();
    stream_.shrink_to_fit();
    position_ = 0;
    mode_ = Mode::Closed;
}

}  // namespace orv
