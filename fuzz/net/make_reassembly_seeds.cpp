// Writes a small seed corpus for fuzz_net_reassembly from real frames.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ReassemblyInput.h"
#include "net/FrameCodec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes go straight to the end of the stream, so repeated calls lay frames back to back with
// nothing between them.
void Append(Bytes& stream, const Bytes& body, std::uint8_t mask) {
    const Bytes frame = orv::BuildMaskedFrame(body.data(), body.size(), mask);
    stream.insert(stream.end(), frame.begin(), frame.end());
}

// `prefix` is taken by value so the stream can be joined onto it and both go out in one write.
// std::ofstream makes no directories, so the folder must already exist.
void Write(const std::string& folder, const std::string& name, Bytes prefix, const Bytes& stream) {
    prefix.insert(prefix.end(), stream.begin(), stream.end());
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(prefix.data()), static_cast<std::streamsize>(prefix.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::uint8_t mask = 0x5A;

    Bytes several;
    for (std::size_t size : {0u, 1u, 10u, 32u, 200u}) Append(several, Bytes(size, 0x41), mask);
    Write(folder, "several-frames", {mask, 4, 7}, several);

    Bytes empties;
    for (int i = 0; i < 3; ++i) Append(empties, {}, mask);
    // One stray byte after the last whole frame. Equal to the mask, it becomes 0 once XORed with
    // it.
    empties.push_back(mask);
    Write(folder, "empty-frames", {mask, 0, 1}, empties);

    Bytes large;
    Append(large, Bytes(1500, 0x10), mask);
    Write(folder, "large-frame", {mask, 5, 3}, large);

    Bytes bad;
    Append(bad, {1, 2, 3}, mask);
    // Written by hand because Append derives the header from a real body. The loop masks it by
    // XOR, so 0xC0 becomes 0xC0 ^ 0x5A = 0x9A.
    Bytes badHeader = {0xC0, 0x91, 0x02, 0, 0, 0, 0};
    for (auto& b : badHeader) b ^= mask;
    bad.insert(bad.end(), badHeader.begin(), badHeader.end());
    Write(folder, "bad-length", {mask, 4, 9}, bad);
    return 0;
}
