// 1,000 files of 4 KiB fetched one after another from the local nginx update
// server: the engine's request loop polled without a frame cap, against the
// curl command fetching the same addresses over one connection. Prints the
// ratio engine / curl last.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/NginxServer.h"
#include "common/TempDir.h"
#include "engine/web/WebRequestSystem.h"

namespace {

// The report's label in main spells out 1000 x 4 KiB as text, so a change to either constant has
// to be made there too.
constexpr int kFiles = 1000;
constexpr std::size_t kFileSize = 4096;

struct Fixture {
    testing_support::NginxServer server;
    testing_support::TempDir temp;
    std::vector<std::string> urls;
    std::string curlConfig;

    Fixture() {
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "files/f" + std::to_string(i) + ".bin";
            // Each body is one repeated letter, cycling every 26 files: file 0 is all 'a', file 27
            // is all 'b'.
            server.AddFile(name, std::string(kFileSize, static_cast<char>('a' + i % 26)));
            urls.push_back(server.Url(name));
        }
        curlConfig = (temp / "urls.cfg").string();
        // The stream is local to the constructor, so its destructor flushes and closes the list
        // before curl can read it.
        std::ofstream config(curlConfig);
        // Each url is paired with its own output line; without one, curl would write that body to
        // stdout, into the benchmark's report.
        for (const auto& url : urls) config << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
    }
};

// Built on the first call, which both benchmarks make ahead of their timed loops, so starting the
// server and writing the files is not measured.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// The maximum double means "no run finished"; main tests for it before dividing.
double bestEngine = std::numeric_limits<double>::max();
double bestCurl = std::numeric_limits<double>::max();

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_EngineRequestLoop(benchmark::State& state) {
    auto& f = Shared();
    engine::WebRequestSettings settings;
    settings.extraCaFile = f.server.CaFile().string();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine::WebRequestSystem web(settings);  // cold: includes the TLS handshake
        std::uint64_t bytes = 0;
        for (const auto& url : f.urls) {
            // The next address is sent only after this request is done, which keeps the transfers
            // strictly sequential, like curl's.
            auto request = web.Send(engine::WebRequest::Get(url));
            // Bounded: the settings' time-outs end every request.
            while (!request->IsDone()) web.Poll();
            if (request->Result() != engine::WebRequestResult::Success) {
                state.SkipWithError(request->Error().c_str());
                return;
            }
            bytes += request->DownloadedBytes();
        }
        benchmark::DoNotOptimize(bytes);
        // Taken before web is destroyed at the end of the loop body, so teardown is left out of
        // this figure.
        bestEngine = std::min(bestEngine, Seconds(start));
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_CurlCommand(benchmark::State& state) {
    auto& f = Shared();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            execlp("curl", "curl", "-s", "-S", "--fail", "--cacert", f.server.CaFile().c_str(), "-K",
                   f.curlConfig.c_str(), static_cast<char*>(nullptr));
            // Reached only if execlp fails. _exit skips static destructors and stdio flushing, so
            // the child does not run the shared fixture's destructor or print buffered output
            // twice.
            _exit(127);
        }
        int status = 0;
        // The wait lies inside the timed span, so curl's figure includes process start and reading
        // the config.
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("curl failed");
            return;
        }
        bestCurl = std::min(bestCurl, Seconds(start));
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// Real time is needed because the work is largely waiting, or done in a child process, which this
// thread's CPU time would miss. The five iterations match the "best of 5" printed by main.
BENCHMARK(BM_EngineRequestLoop)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlCommand)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Checked before the benchmarks run, since the first of them to call Shared() constructs the
    // server.
    if (!testing_support::NginxServer::Available()) {
        std::cerr << "bench_engine_web: nginx or openssl is not installed\n";
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bestEngine == std::numeric_limits<double>::max() || bestCurl == std::numeric_limits<double>::max()) {
        std::cout << "ratio engine/curl: not measured\n";
        return 1;
    }
    std::printf("best of 5: engine %.1f ms, curl %.1f ms for %d files of %zu bytes\n", bestEngine * 1e3,
                bestCurl * 1e3, kFiles, kFileSize);
    // For example, 50 ms for the engine against 40 ms for curl prints 1.25.
    std::printf("ratio engine/curl (1000 x 4 KiB, lower is better): %.2f\n", bestEngine / bestCurl);
    return 0;
}
