// Random-access reading of an archive: a file kept open between requests, or
// bytes already in memory (a packaged file). Reads never run past the end:
// ReadAt returns how many bytes it could give. Reads keep no position, so
// several threads may read one archive at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace orv {

class ArchiveStream {
public:
    virtual ~ArchiveStream() = default;
    virtual uint64_t size() const = 0;
    // Reads up to out.size() bytes at offset; returns how many were read.
    virtual size_t ReadAt(uint64_t offset, std::span<uint8_t> out) const = 0;
};

class FileArchive final : public ArchiveStream {
public:
    // Throws std::runtime_error when the file cannot be opened.
    explicit FileArchive(const std::filesystem::path& path);
    ~FileArchive() override;
    FileArchive(const FileArchive&) = delete;
    FileArchive& operator=(const FileArchive&) = delete;
    uint64_t size() const override { return size_; }
    size_t ReadAt(uint64_t offset, std::span<uint8_t> out) const override;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    uint64_t size_ = 0;
};

class MemoryArchive final : public ArchiveStream {
public:
    explicit MemoryArchive(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    uint64_t size() const override { return bytes_.size(); }
    size_t ReadAt(uint64_t offset, std::span<uint8_t> out) const override;

private:
    const std::vector<uint8_t> bytes_;
};

}  // namespace orv
