// Where a bundle's bytes live: a file kept open, or a buffer in memory.
// Reads are bounds-checked against the source's size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class BundleSource {
public:
    virtual ~BundleSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads exactly `size` bytes at `offset` into `out`; false (and `out`
    // untouched beyond its old size) when the range is outside or reading fails.
    virtual bool Read(std::uint64_t offset, std::uint64_t size, std::vector<std::uint8_t>& out) const = 0;

    static std::unique_ptr<BundleSource> FromMemory(std::vector<std::uint8_t> bytes);
    // Null with `error` set when the file cannot be opened.
    static std::unique_ptr<BundleSource> FromFile(const std::filesystem::path& path, std::string& error);
};

}  // namespace engine
