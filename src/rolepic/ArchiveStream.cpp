#include "rolepic/ArchiveStream.h"

#include <algorithm>
#include <stdexcept>

namespace orv {

FileArchive::FileArchive(const std::filesystem::path& path) : path_(path), file_(path, std::ios::binary) {
    if (!file_) throw std::runtime_error("cannot open archive " + path.string());
    file_.seekg(0, std::ios::end);
    size_ = static_cast<uint64_t>(file_.tellg());
}

size_t FileArchive::ReadAt(uint64_t offset, std::span<uint8_t> out) {
    if (offset >= size_) return 0;
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<size_t>(file_.gcount());
}

size_t MemoryArchive::ReadAt(uint64_t offset, std::span<uint8_t> out) {
    if (offset >= bytes_.size()) return 0;
    const size_t n = std::min<uint64_t>(out.size(), bytes_.size() - offset);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin());
    return n;
}

}  // namespace orv
