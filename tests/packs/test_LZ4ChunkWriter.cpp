/*
 * Checks the chunk layout that the LZ4 writer produces and that LZ4ChunkReader restores the input
 * from it. Chunks walks a finished stream by its headers without decompressing, while Decode runs
 * the real reader over the same bytes. Using both catches output that decodes correctly but is
 * split or stored in the wrong way.
 */
#include "packs/LZ4ChunkWriter.h"

#include <gtest/gtest.h>

#include "packs/ByteStreams.h"
#include "packs/LZ4ChunkReader.h"
#include "packs/PackTestData.h"

using namespace packs_test;
using orv::packs::EncodeChunkStream;
using orv::packs::LZ4ChunkWriter;

namespace {

struct Chunk {
    uint64_t flags, decodedLength, dataLength;
};

// Takes the low seven bits first, with the top bit saying that more follows: 0x88 0x27 is 8 + 39 *
// 128 = 5000. It leaves at behind the varint, and s.at throws if the stream ends too early.
uint64_t GetVarint(const Bytes& s, size_t& at) {
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t b = s.at(at++);
        v |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return v;
    }
}

std::vector<Chunk> Chunks(const Bytes& s) {
    std::vector<Chunk> out;
    size_t at = 0;
    while (at < s.size()) {
        Chunk c{};
        c.flags = GetVarint(s, at);
        c.decodedLength = GetVarint(s, at);
        // Bit 0 of the flags marks compression. A stored chunk has no third field, since its data
        // is exactly decodedLength bytes long.
        c.dataLength = (c.flags & 1) ? GetVarint(s, at) : c.decodedLength;
        at += c.dataLength;
        out.push_back(c);
    }
    // A last chunk that claims more data than is present pushes at beyond the end, which this
    // check reports.
    EXPECT_EQ(at, s.size());
    return out;
}

Bytes Decode(const Bytes& stream) {
    orv::packs::MemorySource source(stream);
    orv::packs::LZ4ChunkReader reader(source);
    Bytes out;
    reader.ReadAll(out);
    return out;
}

}  // namespace

TEST(LZ4ChunkWriter, EmptyInputGivesEmptyStream) {
    EXPECT_TRUE(EncodeChunkStream(nullptr, 0).empty());
}

TEST(LZ4ChunkWriter, CompressibleInputIsOneCompressedChunk) {
    Bytes raw = Repetitive(100000);
    Bytes stream = EncodeChunkStream(raw.data(), raw.size());
    auto chunks = Chunks(stream);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].flags, 3u);
    EXPECT_EQ(chunks[0].decodedLength, raw.size());
    EXPECT_LT(chunks[0].dataLength, raw.size());
    EXPECT_EQ(Decode(stream), raw);
}

TEST(LZ4ChunkWriter, MostCompressibleInputStillDecodes) {
    // LZ4 reaches about 255 to 1 at best, some 12,300 bytes for these 3,145,728. The reader
    // refuses lengths a block cannot yield, so input this close to the limit must still pass.
    Bytes zeros(3u << 20, 0);
    Bytes stream = EncodeChunkStream(zeros.data(), zeros.size());
    EXPECT_LT(stream.size(), 20000u);
    EXPECT_EQ(Decode(stream), zeros);
}

TEST(LZ4ChunkWriter, IncompressibleInputIsStored) {
    Bytes raw = Noise(5000);
    Bytes stream = EncodeChunkStream(raw.data(), raw.size());
    auto chunks = Chunks(stream);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].flags, 2u);
    EXPECT_EQ(stream.size(), raw.size() + 1 + 2);  // flags byte, two-byte length
    EXPECT_EQ(Decode(stream), raw);
}

TEST(LZ4ChunkWriter, SplitsIntoMebibyteChunksWhateverTheWriteSizes) {
    // Two mebibytes plus one byte, so the last chunk holds a single byte.
    Bytes raw = Repetitive(2'097'153);
    Bytes oneCall = EncodeChunkStream(raw.data(), raw.size());
    auto chunks = Chunks(oneCall);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].decodedLength, 1'048'576u);
    EXPECT_EQ(chunks[1].decodedLength, 1'048'576u);
    EXPECT_EQ(chunks[2].decodedLength, 1u);
    EXPECT_EQ(Decode(oneCall), raw);

    // Piecewise writes (crossing block borders) give the same bytes.
    Bytes pieces;
    orv::packs::MemorySink sink(pieces);
    LZ4ChunkWriter writer(sink);
    // The fourth write covers bytes 999,999 to 1,333,331 and so has to be split at 1,048,576.
    for (size_t at = 0; at < raw.size(); at += 333'333) {
        writer.Write(raw.data() + at, std::min<size_t>(333'333, raw.size() - at));
    }
    // Close writes out the bytes still being gathered; here that is the one left after two full
    // chunks.
    writer.Close();
    EXPECT_EQ(pieces, oneCall);
}

TEST(LZ4ChunkWriter, FlushEndsAChunkAndTinyBlockSizesBecomeSixteen) {
    Bytes out;
    orv::packs::MemorySink sink(out);
    LZ4ChunkWriter writer(sink, 1);
    Bytes raw = Text("0123456789abcdefXYZ");  // 19 bytes
    writer.Write(raw.data(), raw.size());
    writer.Flush();
    writer.Flush();  // nothing gathered: no empty chunk
    writer.Write(raw.data(), 3);
    writer.Close();
    auto chunks = Chunks(out);
    // The block size of 1 is raised to 16, which splits the 19 bytes into 16 and 3. Flush ends the
    // chunk of 3, so the later 3 bytes get their own chunk instead of making it 6.
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].decodedLength, 16u);
    EXPECT_EQ(chunks[1].decodedLength, 3u);
    EXPECT_EQ(chunks[2].decodedLength, 3u);
    Bytes expected = raw;
    expected.insert(expected.end(), raw.begin(), raw.begin() + 3);
    EXPECT_EQ(Decode(out), expected);
}
