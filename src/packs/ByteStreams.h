// Byte sources and sinks under the chunk stream reader and writer: memory
// spans and vectors, and files opened with stdio. Errors throw PackError.
//
// Files are written whole or not at all: a FileSink writes to a temporary
// file beside its target and renames it into place only when Close
// succeeds, so a failure, a kill or a full disk never leaves a truncated
// file under the target's name and an older file of that name stays intact.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace orv::packs {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies up to n bytes into dst; fewer only at the end of the source.
    virtual size_t Read(uint8_t* dst, size_t n) = 0;
    // Bytes not yet read. Readers check lengths from the data against this
    // before they allocate anything.
    virtual uint64_t Remaining() const = 0;
    // Consumes the next n bytes and returns them in place, or returns
    // nullptr (consuming nothing) when the source cannot lend its bytes.
    virtual const uint8_t* Borrow(size_t /*n*/) { return nullptr; }
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t Read(uint8_t* dst, size_t n) override;
    uint64_t Remaining() const override { return bytes_.size() - pos_; }
    const uint8_t* Borrow(size_t n) override;

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// Reads a regular file from its start; Skip moves forward without reading.
class FileSource final : public ByteSource {
public:
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    size_t Read(uint8_t* dst, size_t n) override;
    uint64_t Remaining() const override { return remaining_; }
    void Skip(uint64_t n);

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    uint64_t remaining_ = 0;
};

// The next `length` bytes of another source, read in place. The other
// source must outlive the slice.
class SliceSource final : public ByteSource {
public:
    SliceSource(ByteSource& source, uint64_t length);
    size_t Read(uint8_t* dst, size_t n) override;
    uint64_t Remaining() const override { return remaining_; }
    const uint8_t* Borrow(size_t n) override;

private:
    ByteSource& source_;
    uint64_t remaining_;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(const uint8_t* data, size_t n) = 0;
    // Bytes written so far.
    virtual uint64_t Position() const = 0;
    virtual void Flush() {}
    virtual void Close() {}
};

// Appends to a vector owned by the caller.
class MemorySink final : public ByteSink {
public:
    explicit MemorySink(std::vector<uint8_t>& out) : out_(out) {}
    void Write(const uint8_t* data, size_t n) override { out_.insert(out_.end(), data, data + n); }
    uint64_t Position() const override { return out_.size(); }

private:
    std::vector<uint8_t>& out_;
};

// Writes the file `path` through the temporary file TempPathFor(path),
// created (or truncated) on construction without following a symbolic link
// of that name. Close flushes the data and renames the
// temporary file over `path`, replacing a file or link of that name; it
// reports every error. Without a successful Close (an error, an exception,
// a stopped routine) the destructor removes the temporary file and `path`
// keeps what it held before.
class FileSink final : public ByteSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    void Write(const uint8_t* data, size_t n) override;
    uint64_t Position() const override { return position_; }
    void Flush() override;
    void Close() override;
    // Overwrites bytes already written at `offset` (the pack writer's index,
    // known only once the entries are written); the position stays.
    void Rewrite(uint64_t offset, const uint8_t* data, size_t n);

    static std::string TempPathFor(const std::string& path) { return path + ".part"; }

private:
    void Discard() noexcept;

    std::string path_;
    std::string tempPath_;
    std::FILE* file_ = nullptr;
    uint64_t position_ = 0;
};

// Reads a whole file; throws PackError when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::string& path);

}  // namespace orv::packs
