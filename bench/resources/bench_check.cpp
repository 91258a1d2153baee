// The script update's compare step: 2,000 current 4 KiB files checked
// against their listed digests, against md5sum digesting the same files in
// one process in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "boot/ExtensionUtil.h"
#include "common/RunTimes.h"
#include "resources/LineList.h"
#include "resources/LocalFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;
constexpr std::size_t kFileSize = 4096;

// Writes the files once and describes them twice, as a digest list for our check and as a command
// line for md5sum, so both sides handle the same files in the same order.
struct Fixture {
    fs::path folder;
    std::string list;       // "name|MD5" lines, as the script list holds them
    std::string md5sumCommand;

    Fixture() {
        // The process id keeps runs at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("bench_resources_check." + std::to_string(::getpid()));
        fs::create_directories(folder / "Lua");
        std::mt19937 random(1);
        std::vector<std::uint8_t> bytes(kFileSize);
        // Changing folder first allows short relative names: 2,000 of them take under 28,000
        // bytes, which fits in one shell command. exec replaces the shell with md5sum.
        md5sumCommand = "cd '" + folder.string() + "' && exec md5sum --";
        for (int i = 0; i < kFiles; ++i) {
            for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
            const std::string name = "Lua/s" + std::to_string(i) + ".lua";
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before anything reads it.
            std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), kFileSize);
            list += name + "|" + orv::ExtensionUtil::MD5(bytes) + "\n";
            md5sumCommand += " " + name;
        }
        md5sumCommand += " > /dev/null";
    }
    ~Fixture() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

Fixture& Files() {
    static Fixture fixture;
    return fixture;
}

void BM_ScriptUpdateCompare(benchmark::State& state) {
    Fixture& f = Files();
    for (auto _ : state) {
        int current = 0;
        for (std::string_view line : orv::SplitLines(f.list)) {
            // Skipped before splitting, as the code below reads both fields[0] and fields[1].
            if (orv::IsBlankLine(line)) continue;
            const auto fields = orv::SplitFields(line);
            const fs::path local = f.folder / std::string(orv::Trim(fields[0]));
            current += orv::CheckLocalFile(local, orv::Trim(fields[1])) == orv::LocalFileCheck::Current;
        }
        // A file found missing or different could cost less or more work than a current one, so
        // the timing only stands if all 2,000 match.
        if (current != kFiles) state.SkipWithError("a file was not current");
        benchmark::DoNotOptimize(current);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_Md5sum(benchmark::State& state) {
    Fixture& f = Files();
    for (auto _ : state)
        if (std::system(f.md5sumCommand.c_str()) != 0) state.SkipWithError("md5sum failed");
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// Wall time is used for both because md5sum works in a child process, whose CPU time is not part
// of this process's own.
BENCHMARK(BM_ScriptUpdateCompare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Creates the files before the first benchmark, so that writing them is not timed.
    Files();
    bench_support::RunTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("ratio compare step / md5sum (2,000 files of 4 KiB, aim <= 0.8): %.3f\n",
                bench_support::RunTimes::Ratio(reporter.Ns("BM_ScriptUpdateCompare"), reporter.Ns("BM_Md5sum")));
    return 0;
}
