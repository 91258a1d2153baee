// Frame reassembly throughput against its floor: unmasking and copying the
// same bytes in the same read sizes with no framing at all. Two shapes:
// 1,000,000 frames of 32-byte bodies and 64 KiB frames, both fed in
// 8,192-byte reads (the socket client's read size).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "net/FrameCodec.h"

namespace {

constexpr std::uint8_t kMask = 0x5A;
constexpr std::size_t kRead = 8192;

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
    if (stream.empty()) stream = MakeStream(bodySize, bodySize == 32 ? 1'000'000 : 600);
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

void BM_UnmaskCopyFloor(benchmark::State& state) {
    const auto bodySize = static_cast<std::size_t>(state.range(0));
    const auto& stream = Stream(bodySize);
    std::vector<std::uint8_t> out(kRead);
    std::uint64_t checksum = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += kRead) {
            const std::size_t n = std::min(kRead, stream.size() - at);
            orv::MaskBytes(out.data(), stream.data() + at, n, kMask);
            checksum += out[n - 1];
            benchmark::ClobberMemory();
        }
    }
    benchmark::DoNotOptimize(checksum);
    Record(state, stream.size());
}

BENCHMARK(BM_Reassembly)->Arg(32)->Arg(65536 - 6)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_UnmaskCopyFloor)->Arg(32)->Arg(65536 - 6)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Keeps each run's throughput so the ratios can be printed last.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const auto found = run.counters.find("MBps");
            // "BM_Reassembly/32/min_time:0.500" is kept as "BM_Reassembly/32".
            const std::string name = run.benchmark_name();
            const auto cut = name.find('/', name.find('/') + 1);
            if (found != run.counters.end()) rates_[name.substr(0, cut)] = found->second.value;
        }
    }
    void PrintRatios() const {
        const auto ratio = [&](const char* label, const std::string& arg) {
            const double framed = rates_.at("BM_Reassembly/" + arg);
            const double floor = rates_.at("BM_UnmaskCopyFloor/" + arg);
            std::printf("%s: reassembly %.0f MB/s, unmask+copy floor %.0f MB/s, ratio %.2f\n", label, framed,
                        floor, framed / floor);
        };
        ratio("32-byte bodies", "32");
        ratio("64 KiB frames", "65530");
    }

private:
    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
