/*
 * Feeds hand-built chunk streams to LZ4ChunkReader and checks the bytes or the error text that
 * comes out. A chunk is a varint of flags, a varint decodedLength and, if compressed, a varint
 * block length, followed by the data. Most tests read from memory through DecodeAll or
 * DecodeError; the last two read from a file, where the source can compare a claimed length with
 * the file's size.
 */
#include "packs/LZ4ChunkReader.h"

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "packs/PackError.h"
#include "packs/PackTestData.h"

using namespace packs_test;
using orv::PackError;
using orv::packs::LZ4ChunkReader;
using orv::packs::MemorySource;

namespace {

// Takes a return of 0 from Read as the end of the stream. Read must therefore step over an empty
// chunk in the middle instead of returning 0 for it, or the chunks after it would be lost here.
Bytes DecodeAll(const Bytes& stream, size_t step = 1000000) {
    MemorySource source(stream);
    LZ4ChunkReader reader(source);
    Bytes out;
    Bytes buffer(step);
    while (size_t n = reader.Read(buffer.data(), buffer.size()))
        out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    return out;
}

// A stream that decodes gives "no error", so a missing exception shows up as readable text in the
// comparison.
std::string DecodeError(const Bytes& stream) {
    try {
        DecodeAll(stream);
    } catch (const PackError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(LZ4ChunkReader, MixesStoredCompressedAndSkipsEmptyChunks) {
    Bytes a = Repetitive(5000), b = Text("stored bytes"), c = Repetitive(70000);
    Bytes stream;
    AddCompressedChunk(stream, a);
    AddStoredChunk(stream, {});  // decodedLength 0, stored
    AddStoredChunk(stream, b);
    PutVarint(stream, 3);  // decodedLength 0, compressed, no block bytes
    PutVarint(stream, 0);
    PutVarint(stream, 0);
    AddCompressedChunk(stream, c);

    Bytes expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    expected.insert(expected.end(), c.begin(), c.end());
    // Small reads cross chunk borders; large reads take whole chunks.
    for (size_t step : {size_t{7}, size_t{4096}, size_t{1000000}}) {
        EXPECT_EQ(DecodeAll(stream, step), expected) << "read size " << step;
    }
    MemorySource source(stream);
    LZ4ChunkReader reader(source);
    Bytes all;
    reader.ReadAll(all);
    EXPECT_EQ(all, expected);
}

TEST(LZ4ChunkReader, EmptyStreamDecodesToNothing) {
    EXPECT_TRUE(DecodeAll({}).empty());
}

TEST(LZ4ChunkReader, ReportsEachBrokenStreamWithItsText) {
    using namespace orv::pack_errors;
    Bytes good;
    AddCompressedChunk(good, Repetitive(3000));
    Bytes block = LZ4Block(Repetitive(3000));

    // Writes the fields as they are given, without checking them against data, so a header can
    // disagree with the bytes behind it.
    auto withHeader = [](std::initializer_list<uint64_t> fields, const Bytes& data) {
        Bytes out;
        for (uint64_t f : fields) PutVarint(out, f);
        out.insert(out.end(), data.begin(), data.end());
        return out;
    };
    // The header stays intact and only the block's last byte is gone, so the input runs out inside
    // the block.
    Bytes truncatedBlock(good.begin(), good.end() - 1);
    // The block yields 3000 bytes while the header announces 2999.
    Bytes wrongLength = withHeader({3, 2999, block.size()}, block);
    Bytes trailingBlockByte = block;
    trailingBlockByte.push_back(0);
    // blockLength counts the extra zero byte, so the source can deliver all that is asked for. The
    // failure has to come from decoding and not from the end of the input.
    Bytes blockTooLong = withHeader({3, 3000, block.size() + 1}, trailingBlockByte);
    // Ten bytes of 0x80 each say that another follows. At seven bits per byte they already cover
    // 70 bits, more than a 64-bit value holds, before the eleventh byte ends the varint.
    Bytes elevenByteVarint(10, 0x80);
    elevenByteVarint.push_back(0);

    // The last case can be refused from its lengths alone: LZ4 expands a byte to about 255 at
    // most, so a 4-byte block cannot yield 1,048,576 bytes.
    struct Case {
        const char* what;
        Bytes stream;
        std::string error;
    } cases[] = {
        {"ends inside the flags varint", {0x80}, kEndOfStream},
        {"ends after the flags", {0x02}, kEndOfStream},
        {"ends inside the block", truncatedBlock, kEndOfStream},
        {"stored chunk shorter than its length", withHeader({2, 10}, Text("abc")), kEndOfStream},
        {"blockLength above decodedLength", withHeader({3, 2, 3}, Text("abc")), kEndOfStream},
        {"multiple passes", withHeader({7, 3000, block.size()}, block), kMultiplePasses},
        {"decodedLength does not match the block", wrongLength, kCorruptBlock},
        {"block shorter than blockLength says", blockTooLong, kCorruptBlock},
        {"garbage block", withHeader({3, 100, 4}, Text("\xff\xff\xff\xff")), kCorruptBlock},
        {"varint of eleven bytes", elevenByteVarint, kBadVarint},
        {"decodedLength above the cap", withHeader({2, LZ4ChunkReader::kMaxChunkLength + 1}, {}),
         kChunkTooLarge},
        {"huge length, tiny input", withHeader({3, 1ull << 62, 1ull << 61}, {}), kChunkTooLarge},
        {"more than a block can yield", withHeader({3, 1u << 20, 4}, Text("abcd")), kCorruptBlock},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeError(c.stream), c.error) << c.what;
}

TEST(LZ4ChunkReader, FileSourceRefusesLengthsBeyondTheFileBeforeAllocating) {
    testing_support::TempDir dir;
    Bytes stream;
    PutVarint(stream, 2);
    PutVarint(stream, 60u << 20);  // under the cap, but the file holds 3 bytes
    stream.insert(stream.end(), {1, 2, 3});
    WriteFile(dir / "s.lz4", stream);
    orv::packs::FileSource source((dir / "s.lz4").string());
    LZ4ChunkReader reader(source);
    uint8_t byte = 0;
    // Asking for a single byte is enough to bring the error, because the chunk's declared
    // 62,914,560 bytes are compared with the 3 that remain in the file.
    EXPECT_THROW(reader.Read(&byte, 1), PackError);
}

TEST(LZ4ChunkReader, FileSourceDecodesLikeMemory) {
    testing_support::TempDir dir;
    Bytes raw = Repetitive(3'000'000);
    Bytes stream;
    // Cuts 3,000,000 bytes into two parts of 1,048,576 and one of 902,848.
    for (size_t at = 0; at < raw.size(); at += 1u << 20) {
        Bytes part(raw.begin() + static_cast<long>(at),
                   raw.begin() + static_cast<long>(std::min(raw.size(), at + (1u << 20))));
        AddCompressedChunk(stream, part);
    }
    WriteFile(dir / "s.lz4", stream);
    orv::packs::FileSource source((dir / "s.lz4").string());
    LZ4ChunkReader reader(source);
    // The ten spare bytes make the loop ask for more after the last real byte, so surplus output
    // would be noticed. With an exact fit the final request would be for 0 bytes and prove
    // nothing.
    Bytes out(raw.size() + 10);
    size_t got = 0;
    while (size_t n = reader.Read(out.data() + got, std::min<size_t>(999'999, out.size() - got))) got += n;
    out.resize(got);
    EXPECT_EQ(out, raw);
}
