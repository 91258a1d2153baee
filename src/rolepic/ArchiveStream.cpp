/*
 * Serves byte ranges from an open file or from memory, cutting each read at the archive's end. The
 * file variant takes its size once, at opening, and passes explicit offsets to pread.
 */
#include "rolepic/ArchiveStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace orv {

FileArchive::FileArchive(const std::filesystem::path& path)
    : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        // A throwing constructor never runs the destructor, so the descriptor is closed here.
        if (fd_ >= 0) ::close(fd_);
        throw std::runtime_error("cannot open archive " + path.string());
    }
    size_ = static_cast<uint64_t>(info.st_size);
}

FileArchive::~FileArchive() { ::close(fd_); }

size_t FileArchive::ReadAt(uint64_t offset, std::span<uint8_t> out) const {
    size_t done = 0;
    while (done < out.size() && offset + done < size_) {
        const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // An error or early end returns the bytes gathered so far.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

size_t MemoryArchive::ReadAt(uint64_t offset, std::span<uint8_t> out) const {
    // Checked first, because the unsigned subtraction below would wrap.
    if (offset >= bytes_.size()) return 0;
    const size_t n = std::min<uint64_t>(out.size(), bytes_.size() - offset);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin());
    return n;
}

}  // namespace orv
