#include "packs/ByteStreams.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "packs/PackError.h"

namespace orv::packs {

namespace {
std::string Describe(const std::string& what, const std::string& path) {
    return what + " \"" + path + "\": " + std::strerror(errno);
}
}  // namespace

size_t MemorySource::Read(uint8_t* dst, size_t n) {
    n = std::min(n, bytes_.size() - pos_);
    if (n > 0) std::memcpy(dst, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
}

const uint8_t* MemorySource::Borrow(size_t n) {
    if (n > bytes_.size() - pos_) return nullptr;
    const uint8_t* at = bytes_.data() + pos_;
    pos_ += n;
    return at;
}

FileSource::FileSource(const std::string& path) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) throw PackError(Describe("Cannot open", path));
    struct stat info {};
    if (fstat(fileno(file_), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file_);
        file_ = nullptr;
        throw PackError("Not a regular file \"" + path + "\"");
    }
    remaining_ = static_cast<uint64_t>(info.st_size);
}

FileSource::~FileSource() {
    if (file_) std::fclose(file_);
}

size_t FileSource::Read(uint8_t* dst, size_t n) {
    size_t got = std::fread(dst, 1, n, file_);
    remaining_ -= std::min<uint64_t>(got, remaining_);
    if (got < n) remaining_ = 0;
    return got;
}

FileSink::FileSink(const std::string& path) : path_(path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) throw PackError(Describe("Cannot create", path));
}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::Write(const uint8_t* data, size_t n) {
    if (!file_) throw PackError("Write to closed file \"" + path_ + "\"");
    if (n > 0 && std::fwrite(data, 1, n, file_) != n) throw PackError(Describe("Cannot write", path_));
    position_ += n;
}

void FileSink::Flush() {
    if (file_ && std::fflush(file_) != 0) throw PackError(Describe("Cannot write", path_));
}

void FileSink::Close() {
    if (!file_) return;
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) throw PackError(Describe("Cannot write", path_));
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    FileSource source(path);
    std::vector<uint8_t> bytes(source.Remaining());
    size_t got = source.Read(bytes.data(), bytes.size());
    if (got != bytes.size()) throw PackError("Cannot read \"" + path + "\"");
    return bytes;
}

}  // namespace orv::packs
