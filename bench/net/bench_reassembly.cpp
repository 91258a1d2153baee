// Frame reassembly throughput against its floors: unmasking and copying the
// same bytes in the same read sizes with no framing at all, and a plain
// memcpy of them (the floor of the unmasking itself). Three shapes:
// 1,000,000 frames of 32-byte bodies, 64 KiB frames, and 1,000,000 frames
// of mixed 8..56-byte bodies (no two neighbours alike, so no run of equal
// lengths helps), all fed in 8,192-byte reads (the socket client's read size).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/DefaultRepetitions.h"
#include "common/RunTimes.h"
#include "net/FrameCodec.h"

namespace {

using orv::kFrameHeaderSize;
constexpr std::uint8_t kMask = 0x5A;
constexpr std::size_t kRead = 8192;

constexpr std::size_t kMixed = 0;  // the "body size" of the mixed stream
constexpr std::size_t kMostMixedBody = 56;

// Bodies of 8..56 bytes, each of another size than the one before.
std::vector<std::uint8_t> MakeMixedStream(std::size_t frames) {
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> body;
    std::uint32_t state = 12345;
    std::size_t last = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        std::size_t size = last;
        while (size == last) {
            state = state * 1103515245u + 12345u;
            size = 8 + (state >> 16) % (kMostMixedBody - 8 + 1);
        }
        last = size;
        body.resize(size);
        for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<std::uint8_t>(i * 131 + f);
        const auto frame = orv::BuildMaskedFrame(body.data(), body.size(), kMask);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

std::vector<std::uint8_t> MakeStream(std::size_t bodySize, std::size_t frames) {
    std::vector<std::uint8_t> body(bodySize);
    for (std::size_t i = 0; i < bodySize; ++i) body[i] = static_cast<std::uint8_t>(i * 131 + 7);
    const auto frame = orv::BuildMaskedFrame(body.data(), body.size(), kMask);
    std::vector<std::uint8_t> stream;
    stream.reserve(frame.size() * frames);
    for (std::size_t f = 0; f < frames; ++f) stream.insert(stream.end(), frame.begin(), frame.end());
    return stream;
}

const std::vector<std::uint8_t>& Stream(std::size_t bodySize) {
    static std::map<std::size_t, std::vector<std::uint8_t>> streams;
    auto& stream = streams[bodySize];
    if (stream.empty())
        stream = bodySize == kMixed ? MakeMixedStream(1'000'000) : MakeStream(bodySize, bodySize == 32 ? 1'000'000 : 600);
    return stream;
}

// Throughput in MB/s (and bytes/s for the console table).
void Record(benchmark::State& state, std::size_t bytes) {
    const auto total = static_cast<double>(state.iterations()) * static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(total));
    state.counters["MBps"] = benchmark::Counter(total / 1e6, benchmark::Counter::kIsRate);
}

void BM_Reassembly(benchmark::State& state) {
    const auto bodySize = static_cast<std::size_t>(state.range(0));
    const auto& stream = Stream(bodySize);
    orv::FrameReassembler reassembler(kMask);
    std::size_t frames = 0;
    std::uint64_t checksum = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += kRead) {
            const std::size_t n = std::min(kRead, stream.size() - at);
            reassembler.Feed(stream.data() + at, n, [&](const std::uint8_t* body, std::size_t size) {
                ++frames;
                checksum += body[size - 1];
            });
        }
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    Record(state, stream.size());
}

// The floors write each read at the next place of a destination as large as
// the reassembler's buffer gets for these frames (one frame plus one read),
// wrapping to its start, so neither floor stays in a small cached buffer
// while the reassembly writes whole frames.
std::size_t DestinationSize(std::size_t bodySize) {
    return (bodySize == kMixed ? kMostMixedBody : bodySize) + kFrameHeaderSize + kRead;
}

template <class Copy>
void RunFloor(benchmark::State& state, Copy copy) {
    const auto bodySize = static_cast<std::size_t>(state.range(0));
    const auto& stream = Stream(bodySize);
    std::vector<std::uint8_t> out(DestinationSize(bodySize));
    std::uint64_t checksum = 0;
    std::size_t fill = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += kRead) {
            const std::size_t n = std::min(kRead, stream.size() - at);
            if (fill + n > out.size()) fill = 0;
            copy(out.data() + fill, stream.data() + at, n);
            checksum += out[fill + n - 1];
            fill += n;
            benchmark::ClobberMemory();
        }
    }
    benchmark::DoNotOptimize(checksum);
    Record(state, stream.size());
}

void BM_UnmaskCopyFloor(benchmark::State& state) {
    RunFloor(state, [](std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
        orv::MaskBytes(dst, src, n, kMask);
    });
}

void BM_MemcpyFloor(benchmark::State& state) {
    RunFloor(state, [](std::uint8_t* dst, const std::uint8_t* src, std::size_t n) { std::memcpy(dst, src, n); });
}

BENCHMARK(BM_Reassembly)->Arg(32)->Arg(65536 - 6)->Arg(kMixed)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_UnmaskCopyFloor)->Arg(32)->Arg(65536 - 6)->Arg(kMixed)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_MemcpyFloor)->Arg(32)->Arg(65536 - 6)->Arg(kMixed)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    bench_support::DefaultRepetitions args(argc, argv);
    benchmark::Initialize(args.argc(), args.argv());
    bench_support::RunTimes times(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    // Throughput from the kept (median) times, in MB/s.
    const auto rate = [&](const std::string& name, std::size_t bodySize) {
        const double ns = times.Ns(name + "/" + std::to_string(bodySize));
        return ns > 0 ? static_cast<double>(Stream(bodySize).size()) / ns * 1e3 : 0.0;
    };
    const auto ratios = [&](const char* label, std::size_t bodySize) {
        const double framed = rate("BM_Reassembly", bodySize);
        const double unmask = rate("BM_UnmaskCopyFloor", bodySize);
        const double copy = rate("BM_MemcpyFloor", bodySize);
        std::printf("%s: reassembly %.0f MB/s, unmask+copy floor %.0f MB/s, memcpy floor %.0f MB/s\n", label,
                    framed, unmask, copy);
        std::printf("%s: ratio reassembly/unmask floor %.3f, reassembly/memcpy %.3f, unmask/memcpy %.3f\n", label,
                    bench_support::RunTimes::Ratio(framed, unmask), bench_support::RunTimes::Ratio(framed, copy),
                    bench_support::RunTimes::Ratio(unmask, copy));
    };
    ratios("32-byte bodies", 32);
    ratios("64 KiB frames", 65536 - 6);
    ratios("mixed 8..56-byte bodies", kMixed);
    return 0;
}
