// Byte helpers for the packs tests: hand-made chunks and sample inputs.
#pragma once

#include <lz4.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace packs_test {

using Bytes = std::vector<uint8_t>;

// Writes seven bits at a time, lowest first, with the top bit set while more bytes follow. 300
// becomes 0xAC 0x02. The do-while makes 0 come out as one zero byte instead of nothing.
inline void PutVarint(Bytes& out, uint64_t v) {
    do {
        uint8_t b = v & 0x7F;
        v >>= 7;
        out.push_back(static_cast<uint8_t>(b | (v ? 0x80 : 0)));
    } while (v);
}

// A stored chunk has flags 2 and a single length, with no block size, since the bytes follow as
// they are.
inline void AddStoredChunk(Bytes& out, const Bytes& raw) {
    PutVarint(out, 2);
    PutVarint(out, raw.size());
    out.insert(out.end(), raw.begin(), raw.end());
}

// Gives a bare LZ4 block without any sizes, so the caller has to write them. The buffer starts at
// LZ4's worst-case size, which lets even incompressible input fit, and is then cut to what was
// used.
inline Bytes LZ4Block(const Bytes& raw) {
    Bytes block(static_cast<size_t>(LZ4_compressBound(static_cast<int>(raw.size()))));
    int n =
        LZ4_compress_default(reinterpret_cast<const char*>(raw.data()), reinterpret_cast<char*>(block.data()),
                             static_cast<int>(raw.size()), static_cast<int>(block.size()));
    block.resize(static_cast<size_t>(n));
    return block;
}

// The raw size comes before the block size. Both are needed, as an LZ4 block does not record its
// own decoded length.
inline void AddCompressedChunk(Bytes& out, const Bytes& raw, uint64_t flags = 3) {
    Bytes block = LZ4Block(raw);
    PutVarint(out, flags);
    PutVarint(out, raw.size());
    PutVarint(out, block.size());
    out.insert(out.end(), block.begin(), block.end());
}

inline Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

inline Bytes Repetitive(size_t n) {
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>("the quick brown fox "[i % 20]);
    return out;
}

// A fixed seed gives the same bytes on every run, and they hardly compress, unlike those of
// Repetitive.
inline Bytes Noise(size_t n, uint32_t seed = 7) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

// A missing file reads as empty, so where an empty result is expected, existence needs a check of
// its own.
inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace packs_test

namespace packs_test {

struct RawEntry {
    std::string name;
    Bytes stream;  // the entry's data as stored in the pack
};

inline void PutInt(Bytes& out, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// A pack laid out by hand, so that tests can also break it.
inline Bytes HandPack(const std::vector<RawEntry>& entries) {
    // Eight bytes for the two leading numbers, then 10 plus the name for each entry: 2 for the
    // name length and 4 for each of two numbers. A single entry "a" gives 19.
    int32_t infosSize = 8;
    for (const auto& e : entries) infosSize += static_cast<int32_t>(e.name.size()) + 10;
    Bytes out;
    PutInt(out, infosSize);
    PutInt(out, static_cast<int32_t>(entries.size()));
    for (const auto& e : entries) {
        out.push_back(static_cast<uint8_t>(e.name.size() & 0xFF));
        out.push_back(static_cast<uint8_t>(e.name.size() >> 8));
        out.insert(out.end(), e.name.begin(), e.name.end());
        PutInt(out, static_cast<int32_t>(e.stream.size()));
        PutInt(out, 0);
    }
    // The streams follow in index order without gaps, so an entry's position is the sum of the
    // sizes before it.
    for (const auto& e : entries) out.insert(out.end(), e.stream.begin(), e.stream.end());
    return out;
}

}  // namespace packs_test
