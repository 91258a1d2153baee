// LZ4 chunk streams and pack unpacking against liblz4 called directly on
// the same blocks (the floor of this format). All on one 8 MiB input of
// text and binary; the ratios (peer time / our time, 1.0 = as fast as the
// peer) are printed last.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <lz4.h>
#include <lz4hc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "packs/ByteStreams.h"
#include "packs/CompressManager.h"
#include "packs/LZ4ChunkReader.h"
#include "packs/LZ4ChunkWriter.h"
#include "packs/ZlibFilesPack.h"

namespace {

using Bytes = std::vector<uint8_t>;
// The input length, 8,388,608 bytes, is also what every throughput figure here counts, so both
// sides of a ratio are rated on the same number of bytes.
constexpr size_t kInputSize = 8u << 20;
// Taken from the writer, so the direct liblz4 calls cut the input by the writer's own default and
// the ratios compare work on blocks of the same size.
constexpr size_t kBlock = orv::packs::LZ4ChunkWriter::kDefaultBlockSize;
constexpr int kEntries = 20;

// Half words and numbers like a data table, half binary records with noise.
Bytes MixedInput() {
    // The fixed seed gives the same input on each run, so figures from two runs can be compared.
    std::minstd_rand rng(42);  // 32-bit results
    const char* words[] = {"sword", "potion", "dragon", "quest", "gold",
                           "level", "armor",  "mage",   "1024",  "north"};
    Bytes out;
    out.reserve(kInputSize);
    // The size is tested before a whole line is added, so the text may run a little past the
    // halfway mark; the binary records start wherever it ends.
    while (out.size() < kInputSize / 2) {
        std::string line = std::to_string(rng() % 100000) + "|";
        for (int i = 0; i < 6; ++i) line += std::string(words[rng() % 10]) + (i < 5 ? " " : "\n");
        out.insert(out.end(), line.begin(), line.end());
    }
    while (out.size() < kInputSize) {
        uint32_t r = static_cast<uint32_t>(rng());
        // The first field is the record's own offset, as it is read before the insert. The others
        // mix constants, small values cut from r and the full random r, so a record has both
        // repeating and noisy bytes.
        uint32_t record[8] = {static_cast<uint32_t>(out.size()), r % 16, 0, 0xFFFF, r, (r >> 8) % 256, 7, 0};
        auto* bytes = reinterpret_cast<uint8_t*>(record);
        out.insert(out.end(), bytes, bytes + sizeof(record));
    }
    // Cuts the last 32-byte record where it overshoots. If the text ended at 4,194,310, then
    // 131,072 records would bring the size to 8,388,614 and the last 6 bytes would go.
    out.resize(kInputSize);
    return out;
}

// The two vectors run in parallel: sizes[i] belongs to encoded[i]. The sizes are kept apart
// because a raw LZ4 block does not record its decoded length.
struct Blocks {
    std::vector<Bytes> encoded;  // LZ4 block per 1 MiB of input
    std::vector<size_t> sizes;   // decoded size of each
};

// Built once, on the first call, and shared by the benchmarks and by the pack fixture, which takes
// its entries from slices of it.
const Bytes& Input() {
    static Bytes input = MixedInput();
    return input;
}

const Bytes& Stream() {
    static Bytes stream = orv::packs::EncodeChunkStream(Input().data(), Input().size());
    return stream;
}

// Cuts the data every kBlock bytes; the last block takes what is left, and empty data gives no
// blocks.
Blocks EncodeBlocks(const uint8_t* data, size_t n) {
    Blocks blocks;
    for (size_t at = 0; at < n; at += kBlock) {
        int len = static_cast<int>(std::min(kBlock, n - at));
        Bytes out(static_cast<size_t>(len));
        // The output may not be larger than the input. LZ4_compress_HC returns 0 when the result
        // does not fit, which would leave an empty block, so this relies on data that compresses.
        int got = LZ4_compress_HC(reinterpret_cast<const char*>(data + at),
                                  reinterpret_cast<char*>(out.data()), len, len, LZ4HC_CLEVEL_DEFAULT);
        out.resize(static_cast<size_t>(got));
        blocks.encoded.push_back(std::move(out));
        blocks.sizes.push_back(static_cast<size_t>(len));
    }
    return blocks;
}

const Blocks& InputBlocks() {
    static Blocks blocks = EncodeBlocks(Input().data(), Input().size());
    return blocks;
}

// Writes the decoded blocks back to back, so out must have room for the sum of blocks.sizes.
void DecodeBlocks(const Blocks& blocks, uint8_t* out) {
    size_t at = 0;
    for (size_t i = 0; i < blocks.encoded.size(); ++i) {
        // The recorded size is passed as the capacity, so a block cannot write beyond its own
        // place. The call returns the bytes written, which move the position on, or a negative
        // number for malformed data, which ends the run.
        int got = LZ4_decompress_safe(
            reinterpret_cast<const char*>(blocks.encoded[i].data()), reinterpret_cast<char*>(out + at),
            static_cast<int>(blocks.encoded[i].size()), static_cast<int>(blocks.sizes[i]));
        if (got < 0) std::abort();
        at += static_cast<size_t>(got);
    }
}

// Counts uncompressed bytes for encoding and decoding alike, whatever the compressed size is.
void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kInputSize));
}

void BM_DecodeChunkStream(benchmark::State& state) {
    Bytes out(kInputSize);
    for (auto _ : state) {
        // Source and reader are made anew in each iteration so that decoding starts at the head of
        // the stream again; their setup is part of the measured time.
        orv::packs::MemorySource source(Stream());
        orv::packs::LZ4ChunkReader reader(source);
        benchmark::DoNotOptimize(reader.Read(out.data(), out.size()));
    }
    SetBytes(state);
}

void BM_DecodeChunkStreamThroughTransferBuffer(benchmark::State& state) {
    // At the 1,000,000 bytes named in the ratio label, the buffer is smaller than a 1 MiB block,
    // so reads end inside blocks. The 8 MiB then need at least nine reads, plus the one that
    // returns 0 and ends the loop.
    Bytes buffer(orv::CompressBase::BUFFER_SIZE);
    for (auto _ : state) {
        orv::packs::MemorySource source(Stream());
        orv::packs::LZ4ChunkReader reader(source);
        while (size_t n = reader.Read(buffer.data(), buffer.size())) benchmark::DoNotOptimize(n);
    }
    SetBytes(state);
}

void BM_DecodePeerLZ4Blocks(benchmark::State& state) {
    Bytes out(kInputSize);
    for (auto _ : state) {
        DecodeBlocks(InputBlocks(), out.data());
        // DecodeBlocks returns nothing, so this makes the compiler treat the decoded bytes as used
        // and keep the writes.
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BM_EncodeChunkStream(benchmark::State& state) {
    Bytes out;
    // Reserved once outside the loop. clear() keeps the capacity, so the vector need not grow
    // again while the stream is at most 1,024 bytes longer than the input.
    out.reserve(kInputSize + 1024);
    for (auto _ : state) {
        out.clear();
        orv::packs::MemorySink sink(out);
        orv::packs::LZ4ChunkWriter writer(sink);
        writer.Write(Input().data(), Input().size());
        // Closing is inside the timed loop, so work the writer leaves until the end is counted
        // too.
        writer.Close();
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state);
}

void BM_EncodePeerLZ4HC(benchmark::State& state) {
    // Each block overwrites the one before: the peer measures compression alone and does not
    // gather a stream.
    Bytes out(kBlock);
    for (auto _ : state) {
        for (size_t at = 0; at < kInputSize; at += kBlock) {
            int len = static_cast<int>(std::min(kBlock, kInputSize - at));
            benchmark::DoNotOptimize(LZ4_compress_HC(reinterpret_cast<const char*>(Input().data() + at),
                                                     reinterpret_cast<char*>(out.data()), len, len,
                                                     LZ4HC_CLEVEL_DEFAULT));
        }
    }
    SetBytes(state);
}

// The same 20 entries in two forms: a finished pack for our unpacker, and raw LZ4 blocks for the
// peer. names[i] and entryBlocks[i] describe the same slice of the input.
struct PackFixture {
    std::filesystem::path dir;
    Bytes pack;
    std::vector<std::string> names;
    std::vector<Blocks> entryBlocks;

    PackFixture() {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and dir can
        // only be taken from it afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "orv-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        std::vector<orv::ZSourceData> sources;
        size_t per = kInputSize / kEntries;
        for (int i = 0; i < kEntries; ++i) {
            size_t at = per * static_cast<size_t>(i);
            // The last entry takes the remainder of the division: 19 entries have 419,430 bytes
            // and the last has 419,438, so together they cover the whole input.
            size_t n = i == kEntries - 1 ? kInputSize - at : per;
            names.push_back("entry" + std::to_string(i));
            sources.push_back(
                {names.back(),
                 Bytes(Input().begin() + static_cast<long>(at), Input().begin() + static_cast<long>(at + n)),
                 {}});
            entryBlocks.push_back(EncodeBlocks(Input().data() + at, n));
        }
        // The pack is written to disk and read back here, in the setup, so BM_UnpackPack starts
        // from bytes in memory and its time leaves out reading the pack.
        orv::ZlibFilesPack::GeneratePack((dir / "bench.pack").string(), sources);
        pack = orv::packs::ReadWholeFile((dir / "bench.pack").string());
    }
    // Both unpack benchmarks write below dir, so this removes their output along with the pack.
    ~PackFixture() { std::filesystem::remove_all(dir); }
};

// Built on first use, so the directory and pack are made only when an unpack benchmark runs. Both
// benchmarks call this before their timed loop.
PackFixture& Pack() {
    static PackFixture fixture;
    return fixture;
}

void BM_UnpackPack(benchmark::State& state) {
    PackFixture& fixture = Pack();
    std::string save = (fixture.dir / "ours").string();
    std::filesystem::create_directories(save);
    for (auto _ : state) orv::CompressManager::DataReadAndDeCompressTest(fixture.pack, save);
    SetBytes(state);
}

void BM_UnpackPeerDecodeAndWrite(benchmark::State& state) {
    PackFixture& fixture = Pack();
    std::filesystem::create_directories(fixture.dir / "peer");
    // One buffer serves all entries. The quotient alone would be 8 bytes short for the last entry;
    // the extra kBlock covers that.
    Bytes out(kInputSize / kEntries + kBlock);
    for (auto _ : state) {
        for (int i = 0; i < kEntries; ++i) {
            const Blocks& blocks = fixture.entryBlocks[static_cast<size_t>(i)];
            DecodeBlocks(blocks, out.data());
            size_t n = 0;
            for (size_t s : blocks.sizes) n += s;
            std::string path =
                (fixture.dir / "peer" / (fixture.names[static_cast<size_t>(i)] + ".bnd3d")).string();
            // O_TRUNC lets each iteration replace the files of the one before.
            int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // A short write counts as a failure as well, since the peer's time is only comparable
            // when the whole entry was written.
            if (fd < 0 || ::write(fd, out.data(), n) != static_cast<ssize_t>(n)) std::abort();
            ::close(fd);
        }
    }
    SetBytes(state);
}

BENCHMARK(BM_DecodeChunkStream)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DecodeChunkStreamThroughTransferBuffer)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DecodePeerLZ4Blocks)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EncodeChunkStream)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EncodePeerLZ4HC)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_UnpackPack)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_UnpackPeerDecodeAndWrite)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Skips aggregates such as mean and median. The key is the bare function name, without
            // suffixes such as the minimum time, so main can look it up by the plain name.
            if (run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        // Still passes the runs on, or the usual console table would be lost.
        ConsoleReporter::ReportRuns(runs);
    }
    // Times are in each benchmark's own unit. All are registered in milliseconds, so dividing two
    // of them needs no conversion.
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* label, const char* ours, const char* peer) {
        // A filter on the command line may leave out either side, and then no ratio is printed.
        // Testing with count first also keeps operator[] from adding a zero time.
        if (!reporter.times.count(ours) || !reporter.times.count(peer)) return;
        // Peer time over our time: 10 ms against 12.5 ms prints 0.800, so higher is better.
        std::printf("ratio %-52s %.3f\n", label, reporter.times[peer] / reporter.times[ours]);
    };
    ratio("decode chunk stream vs LZ4_decompress_safe (aim >= 0.9)", "BM_DecodeChunkStream",
          "BM_DecodePeerLZ4Blocks");
    ratio("decode via 1,000,000-byte buffer vs LZ4_decompress_safe",
          "BM_DecodeChunkStreamThroughTransferBuffer", "BM_DecodePeerLZ4Blocks");
    ratio("encode chunk stream vs LZ4_compress_HC (aim >= 0.95)", "BM_EncodeChunkStream",
          "BM_EncodePeerLZ4HC");
    ratio("unpack 20-entry pack vs decode + write (aim >= 0.8)", "BM_UnpackPack",
          "BM_UnpackPeerDecodeAndWrite");
    benchmark::Shutdown();
    return 0;
}
