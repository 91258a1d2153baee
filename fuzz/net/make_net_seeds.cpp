// Writes the small seed corpora of fuzz_net_reassembly (real frames) and
// fuzz_net_messagereader (messages made with DataBuffer).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ReassemblyInput.h"
#include "net/FrameCodec.h"
#include "scripthost/DataBuffer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Adds one masked frame at the end of the stream, so repeated calls lay frames back to back.
void Append(Bytes& stream, const Bytes& body, std::uint8_t mask) {
    const Bytes frame = orv::BuildMaskedFrame(body.data(), body.size(), mask);
    stream.insert(stream.end(), frame.begin(), frame.end());
}

// The prefix comes by value and grows into the whole file, leaving the caller's bytes unchanged;
// the folder must exist, since std::ofstream creates none.
void Write(const std::string& folder, const std::string& name, Bytes prefix, const Bytes& stream) {
    prefix.insert(prefix.end(), stream.begin(), stream.end());
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(prefix.data()), static_cast<std::streamsize>(prefix.size()));
}

// A message reader seed: the number of operation bytes, the operations, the message.
void WriteMessageSeed(const std::string& folder, const std::string& name, const Bytes& ops,
                      const Bytes& message) {
    // The fuzzer keeps only the low five bits of this count, so a seed can carry at most 31
    // operations.
    Bytes prefix = {static_cast<std::uint8_t>(ops.size())};
    prefix.insert(prefix.end(), ops.begin(), ops.end());
    Write(folder, name, prefix, message);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <reassembly folder> <message reader folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::uint8_t mask = 0x5A;

    Bytes several;
    for (std::size_t size : {0u, 1u, 10u, 32u, 200u}) Append(several, Bytes(size, 0x41), mask);
    // Selector 4 gives a limit of 64 << 4 = 1024 bytes, well above the largest body of 200.
    Write(folder, "several-frames", {mask, 4, 7}, several);

    Bytes empties;
    for (int i = 0; i < 3; ++i) Append(empties, {}, mask);
    // One byte after the three frames leaves the stream ending partway into another.
    empties.push_back(mask);
    Write(folder, "empty-frames", {mask, 0, 1}, empties);

    Bytes large;
    Append(large, Bytes(1500, 0x10), mask);
    // Selector 5 allows 2048 bytes; 4 would allow only 1024, too few for this 1500-byte body.
    Write(folder, "large-frame", {mask, 5, 3}, large);

    Bytes bad;
    Append(bad, {1, 2, 3}, mask);
    Bytes badHeader = {0xC0, 0x91, 0x02, 0, 0, 0, 0};
    // BuildMaskedFrame works from a real body, so this header is written by hand and has to be
    // masked here as well.
    for (auto& b : badHeader) b ^= mask;
    bad.insert(bad.end(), badHeader.begin(), badHeader.end());
    Write(folder, "bad-length", {mask, 4, 9}, bad);

    // Message reader seeds: operation bytes (see fuzz_messagereader.cpp), then a message.
    const std::string messages = argv[2];
    orv::DataBuffer login;
    login.WriteInt32(1001);
    login.WriteByte(3);
    login.WriteFloat(1.5f);
    login.WriteInt64(-7);
    login.WriteBuffer(std::string("token"));
    login.WriteString("角色名稱");
    // Operation 12 reaches the fuzzer's default case, a ReadString of reader.length().
    const Bytes loginOps = {6, 4, 1, 7, 5, 10, 12};
    WriteMessageSeed(messages, "login", loginOps, login.ToBytes());

    orv::DataBuffer numbers;
    numbers.WriteUInt16(65535);
    numbers.WriteUInt32(4000000000u);
    numbers.WriteDouble(2.25);
    numbers.WriteBoolean(true);
    // All values are below 16, so their high four bits are zero and operation 11 becomes Seek(0).
    const Bytes numberOps = {6, 2, 3, 6, 0, 11, 1};
    WriteMessageSeed(messages, "numbers", numberOps, numbers.ToBytes());
    return 0;
}
