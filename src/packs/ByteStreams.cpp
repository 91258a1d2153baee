/*
 * Reads bytes from memory and files, and writes files so that a target changes only once its new
 * content is complete. Sources keep track of how much is left; a slice passes its reads on to the
 * source beneath it, so both advance together. A sink collects its data in the temporary file and
 * must be closed to take effect, since destroying it earlier throws the work away.
 */
#include "packs/ByteStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "packs/PackError.h"

namespace orv::packs {

namespace {
// Reads errno, so it must run before another library call can change it.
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
    // Comparing with what is left, not adding n to pos_, cannot overflow. Unlike Read, this lends
    // all n bytes or none.
    if (n > bytes_.size() - pos_) return nullptr;
    const uint8_t* at = bytes_.data() + pos_;
    pos_ += n;
    return at;
}

FileSource::FileSource(const std::string& path) : path_(path) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) throw PackError(Describe("Cannot open", path));
    struct stat info {};
    // Size and Remaining only mean something for a regular file, so a directory or a pipe is
    // refused here. The destructor does not run when a constructor throws, hence the fclose.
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
    // The file may have grown since it was opened, so the subtraction is capped to keep the
    // unsigned count from wrapping.
    remaining_ -= std::min<uint64_t>(got, remaining_);
    // A short read means the end or an error. With 100 bytes expected and 60 received, the missing
    // 40 are written off so that callers stop waiting for them.
    if (got < n) remaining_ = 0;
    return got;
}

void FileSource::Skip(uint64_t n) {
    // Seeking past the end of a file succeeds, so the distance is capped first.
    n = std::min(n, remaining_);
    if (n == 0) return;
    if (fseeko(file_, static_cast<off_t>(n), SEEK_CUR) != 0) throw PackError(Describe("Cannot read", path_));
    remaining_ -= n;
}

SliceSource::SliceSource(ByteSource& source, uint64_t length)
    : source_(source), remaining_(std::min(length, source.Remaining())) {}

size_t SliceSource::Read(uint8_t* dst, size_t n) {
    // The minimum is taken in 64 bits before narrowing: with 100 bytes left, a request for 8192
    // asks the source for 100.
    size_t got = source_.Read(dst, static_cast<size_t>(std::min<uint64_t>(n, remaining_)));
    remaining_ -= got;
    return got;
}

const uint8_t* SliceSource::Borrow(size_t n) {
    if (n > remaining_) return nullptr;
    const uint8_t* lent = source_.Borrow(n);
    // A refused loan consumes nothing, so the caller can still Read the same bytes.
    if (lent) remaining_ -= n;
    return lent;
}

FileSink::FileSink(const std::string& path) : path_(path), tempPath_(TempPathFor(path)) {
    // No-follow: a link planted under the temporary name cannot redirect
    // the write; the rename in Close replaces a link under the final name.
    int fd = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) throw PackError(Describe("Cannot create", path));
    file_ = fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        ::unlink(tempPath_.c_str());
        throw PackError(Describe("Cannot create", path));
    }
}

FileSink::~FileSink() {
    Discard();
}

void FileSink::Discard() noexcept {
    // After Close file_ is null, so the destructor leaves the renamed file alone.
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    ::unlink(tempPath_.c_str());
}

void FileSink::Write(const uint8_t* data, size_t n) {
    if (!file_) throw PackError("Write to closed file \"" + path_ + "\"");
    if (n > 0 && std::fwrite(data, 1, n, file_) != n) throw PackError(Describe("Cannot write", path_));
    position_ += n;
}

void FileSink::Flush() {
    if (file_ && std::fflush(file_) != 0) throw PackError(Describe("Cannot write", path_));
}

void FileSink::Rewrite(uint64_t offset, const uint8_t* data, size_t n) {
    if (!file_) throw PackError("Write to closed file \"" + path_ + "\"");
    // Split in two so that offset + n cannot overflow: at position 100, offset 90 with n 20 fails
    // because 20 > 10.
    if (offset > position_ || n > position_ - offset) throw PackError("Rewrite past the end of \"" + path_ + "\"");
    // Seeking back to the end lets the next Write append again.
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0 || std::fwrite(data, 1, n, file_) != n ||
        fseeko(file_, 0, SEEK_END) != 0) {
        throw PackError(Describe("Cannot write", path_));
    }
}

void FileSink::Close() {
    if (!file_) return;
    // Flushed, not synced: a kill or a full disk leaves the old file or the
    // whole new one. No fsync, which would stall the frame loop for every
    // entry; ordering the rename after the data on a power cut is left to
    // the file system.
    bool written = std::fflush(file_) == 0;
    // Saved because fclose may overwrite errno; the first failure is the one reported.
    int error = errno;
    bool closed = std::fclose(file_) == 0;
    if (written && !closed) error = errno;
    // fclose releases the stream even when it fails, so it must not be closed again.
    file_ = nullptr;
    if (!written || !closed) {
        ::unlink(tempPath_.c_str());
        // unlink may have changed errno, which Describe reads.
        errno = error;
        throw PackError(Describe("Cannot write", path_));
    }
    if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        error = errno;
        ::unlink(tempPath_.c_str());
        errno = error;
        throw PackError(Describe("Cannot replace", path_));
    }
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    FileSource source(path);
    std::vector<uint8_t> bytes(source.Remaining());
    size_t got = source.Read(bytes.data(), bytes.size());
    // The file shrank after it was opened, or reading failed.
    if (got != bytes.size()) throw PackError("Cannot read \"" + path + "\"");
    return bytes;
}

}  // namespace orv::packs
