/*
 * Gives bundle readers one bounds-checked Read over two kinds of storage. The factories pick the
 * kind: FromMemory wraps a byte buffer, while FromFile opens the file, takes its size and hands
 * both to a FileSource. Either Read tests the range first and replaces the caller's buffer only
 * when it can succeed.
 */
#include "engine/bundle/BundleSource.h"

#include <cerrno>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// Subtracting from total avoids the wraparound that offset + size could have, and the first test
// keeps the subtraction from going below zero. With total 10, offset 8 admits size 2 but not 3,
// and offset 10 admits only size 0.
bool RangeInside(std::uint64_t offset, std::uint64_t size, std::uint64_t total) {
    return offset <= total && size <= total - offset;
}

class MemorySource final : public BundleSource {
public:
    explicit MemorySource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool Read(std::uint64_t offset, std::uint64_t size, std::vector<std::uint8_t>& out) const override {
        if (!RangeInside(offset, size, bytes_.size())) return false;
        out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(offset),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(offset + size));
        return true;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// Owns the open handle from construction on and closes it in the destructor.
class FileSource final : public BundleSource {
public:
    FileSource(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}
    ~FileSource() override { std::fclose(file_); }
    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t offset, std::uint64_t size, std::vector<std::uint8_t>& out) const override {
        if (!RangeInside(offset, size, size_)) return false;
        // fseek takes a long, which has 32 bits on some platforms; a larger offset would be
        // changed by the cast and seek elsewhere.
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) return false;
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
        // Reading into a local buffer leaves out unchanged when fread comes up short.
        std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
        if (size > 0 && std::fread(data.data(), 1, data.size(), file_) != data.size()) return false;
        out = std::move(data);
        return true;
    }

private:
    // Read moves this handle's position although it is const, so every read seeks first.
    std::FILE* file_;
    std::uint64_t size_;
};

}  // namespace

std::unique_ptr<BundleSource> BundleSource::FromMemory(std::vector<std::uint8_t> bytes) {
    return std::make_unique<MemorySource>(std::move(bytes));
}

std::unique_ptr<BundleSource> BundleSource::FromFile(const std::filesystem::path& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    // The error_code overload reports failure without throwing, so the handle can be closed before
    // returning.
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        std::fclose(file);
        error = "cannot read the size of " + path.string() + ": " + ec.message();
        return nullptr;
    }
    return std::make_unique<FileSource>(file, size);
}

}  // namespace engine
