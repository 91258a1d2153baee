// A 1,000-file script update (4 KiB scripts) against the local nginx update
// server, headless without a frame cap: between two frames the network gets
// the time it needs, as the headless client gives it. Against the curl
// command fetching the same 1,000 addresses over one connection and writing
// each body to its own file under the same folder layout (as the update
// does), so both sides pay for the directory and file work. Prints frames
// per file and the ratio update / curl last.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "boot/ExtensionUtil.h"
#include "common/NginxServer.h"
#include "common/TempDir.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/web/WebRequests.h"
#include "resources/OrvResourceManager.h"
#include "scheduler/Coroutines.h"

namespace {

namespace fs = std::filesystem;
using RM = orv::OrvResourceManager;

constexpr int kFiles = 1000;
// Each pass moves 1,000 x 4,096 = 4,096,000 bytes of script bodies. The last line main prints
// spells out "1000 x 4 KiB" as text, so a change here has to be repeated there.
constexpr std::size_t kFileSize = 4096;

// Holds what all three benchmarks share: the served files, the list for the update, and the two
// curl configs naming the same addresses in the same order.
struct Fixture {
    testing_support::NginxServer server;
    testing_support::TempDir temp;
    std::string curlConfig;      // each body into its own file
    std::string curlNullConfig;  // every body to /dev/null
    std::vector<std::string> names;

    Fixture() {
        // The fixed seed gives the same bodies, and so the same checksums, on every run.
        std::mt19937 random(3);
        std::string list;
        // Both config streams are locals of the constructor, so they are flushed and closed when
        // it ends, before RunCurl can hand their paths to curl.
        std::ofstream config(temp / "urls.cfg");
        std::ofstream nullConfig(temp / "urls-null.cfg");
        for (int i = 0; i < kFiles; ++i) {
            std::vector<std::uint8_t> bytes(kFileSize);
            for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
            const std::string name = "Lua/Logic/s" + std::to_string(i) + ".lua";
            server.AddFile("live/v1/LuaScripts/" + name, std::string(bytes.begin(), bytes.end()));
            // One line of the list is "Lua/Logic/s0.lua|<MD5 of the body>". The checksum is taken
            // from the same bytes that are served above.
            list += name + "|" + orv::ExtensionUtil::MD5(bytes) + "\n";
            // In a curl config each url is paired with an output. All 1,000 pairs go to one curl
            // process, which lets it reuse its connection.
            config << "url = \"" << server.Url("live/v1/LuaScripts/" + name) << "\"\noutput = \""
                   << (temp / "curl-out" / name).string() << "\"\n";
            nullConfig << "url = \"" << server.Url("live/v1/LuaScripts/" + name) << "\"\noutput = \"/dev/null\"\n";
            names.push_back(name);
        }
        server.AddFile("live/v1/LuaScripts/LuaScripts.dat", list);
        curlConfig = (temp / "urls.cfg").string();
        curlNullConfig = (temp / "urls-null.cfg").string();
    }
};

// Built on the first call and kept until the program exits. The benchmarks call it ahead of their
// loops, so creating the files and the server stays out of the measured times.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// The largest double stands for "not measured": main compares against it, and the first real time
// replaces it through std::min.
double bestUpdate = std::numeric_limits<double>::max();
double bestCurl = std::numeric_limits<double>::max();
double bestRaw = std::numeric_limits<double>::max();
double framesPerFile = 0;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_ScriptUpdate(benchmark::State& state) {
    auto& f = Shared();
    for (auto _ : state) {
        const fs::path data = f.temp / "persistent";
        // Every pass starts with an empty data folder, so scripts installed by the pass before
        // cannot shorten this one. This happens before start is taken; the library's own figure
        // includes it, bestUpdate does not.
        fs::remove_all(data);
        engine::Settings settings;
        settings.Set("paths.persistentData", data.string());
        settings.Set("paths.packagedResources", (f.temp / "streaming").string());
        settings.Set("paths.appData", (f.temp / "app").string());
        settings.Set("log.file", false);
        settings.Set("network.reachability", 2);
        settings.Set("update.httpPath", f.server.Url("live/"));
        settings.Set("web.extraCaFile", f.server.CaFile().string());
        // From here bestUpdate covers the engine's construction, the update and, because the inner
        // block closes before Seconds is called, the engine's destruction as well.
        const auto start = std::chrono::steady_clock::now();
        {
            engine::Engine engine(std::move(settings), std::make_unique<engine::ManualClock>());
            // The loop below runs only while luaInitialized is false, so the statics are reset
            // first. The version is set after that and before the update starts; "v1" has to match
            // the "live/v1/" folder the fixture serves.
            RM::ResetStatics();
            RM::resourceVersion = "v1";
            RM::UpdateLuaScripts();
            long frames = 0;
            engine::WebRequestSystem& web = engine::WebRequests::Default();
            while (!RM::luaInitialized) {
                // The network's turn: until the running requests are done (bounded by their time-outs).
                while (web.RunningCount() > 0) web.Poll();
                engine.RunFrames(1, 1.0 / 30);
                ++frames;
            }
            if (RM::luaScriptsCount != kFiles + 1) state.SkipWithError("a script was not installed");
            // For example, 250 frames for 1,000 files give 0.25. Each pass overwrites the value,
            // so the last one is printed.
            framesPerFile = static_cast<double>(frames) / kFiles;
            orv::Coroutines::ResetForTests();
        }
        RM::ResetStatics();
        bestUpdate = std::min(bestUpdate, Seconds(start));
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// Runs curl in a child process and waits for it. True only if curl exited by itself with status 0;
// death by a signal, a failed transfer or a curl that could not be started all give false.
bool RunCurl(const std::string& config) {
    auto& f = Shared();
    pid_t pid = fork();
    if (pid == 0) {
        // --fail turns HTTP error answers into a non-zero exit status; without it, error pages
        // would be saved as if they were scripts. --create-dirs makes the Lua/Logic folders. The
        // cast is needed because a variadic call must end in a null of pointer type.
        execlp("curl", "curl", "-s", "-S", "--fail", "--create-dirs", "--cacert", f.server.CaFile().c_str(), "-K",
               config.c_str(), static_cast<char*>(nullptr));
        // Reached only when execlp fails. _exit skips static destructors and stdio flushing; a
        // plain exit would destroy the child's copy of the shared fixture while the parent still
        // uses the server.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_CurlCommand(benchmark::State& state) {
    auto& f = Shared();
    for (auto _ : state) {
        // Removed before the clock starts, so that curl has to create the directories and files
        // anew in each pass, as the update does.
        fs::remove_all(f.temp / "curl-out");
        const auto start = std::chrono::steady_clock::now();
        if (!RunCurl(f.curlConfig)) {
            state.SkipWithError("curl failed");
            return;
        }
        bestCurl = std::min(bestCurl, Seconds(start));
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// The stricter floor: curl to /dev/null, then the least file work an
// install needs (write each body to a temporary name, rename it into place).
void BM_CurlNullThenWriteRename(benchmark::State& state) {
    auto& f = Shared();
    // The downloaded bodies went to /dev/null, so a filler of the same size is written instead.
    const std::vector<char> body(kFileSize, 'x');
    for (auto _ : state) {
        const fs::path out = f.temp / "raw-out";
        fs::remove_all(out);
        const auto start = std::chrono::steady_clock::now();
        if (!RunCurl(f.curlNullConfig)) {
            state.SkipWithError("curl failed");
            return;
        }
        // One call is enough, since every name starts with "Lua/Logic/". It is inside the measured
        // time.
        fs::create_directories(out / "Lua/Logic");
        for (const std::string& name : f.names) {
            const std::string final = (out / name).string();
            const std::string temporary = final + ".tmp";
            const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            // The || chain stops at the first failure, and a short write counts as one. The file
            // is closed before it is renamed, and both names lie in the same directory, so the
            // rename replaces the target in one step without copying.
            if (fd < 0 || ::write(fd, body.data(), body.size()) != static_cast<ssize_t>(body.size()) ||
                ::close(fd) != 0 || ::rename(temporary.c_str(), final.c_str()) != 0) {
                state.SkipWithError("write failed");
                return;
            }
        }
        bestRaw = std::min(bestRaw, Seconds(start));
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// Five iterations match the "best of 5" that main prints. Real time is used because curl's work
// happens in another process, which this process's CPU time would miss.
BENCHMARK(BM_ScriptUpdate)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlCommand)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlNullThenWriteRename)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Checked before any benchmark runs, because the first call of Shared constructs the server.
    if (!testing_support::NginxServer::Available()) {
        std::cerr << "bench_resources_update: nginx or openssl is not installed\n";
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Either value is still at its start if a filter left the benchmark out or no pass finished; a
    // ratio would then mean nothing. The write+rename figure is not required here and has its own
    // test below.
    if (bestUpdate == std::numeric_limits<double>::max() || bestCurl == std::numeric_limits<double>::max()) {
        std::cout << "ratio update/curl: not measured\n";
        return 1;
    }
    std::printf("best of 5: script update %.1f ms, curl writing the files %.1f ms, curl to /dev/null then "
                "write+rename %.1f ms, for %d files of %zu bytes; %.2f frames per file\n",
                bestUpdate * 1e3, bestCurl * 1e3, bestRaw * 1e3, kFiles, kFileSize, framesPerFile);
    if (bestRaw != std::numeric_limits<double>::max())
        std::printf("ratio script update/(curl to /dev/null + write+rename loop): %.2f\n", bestUpdate / bestRaw);
    // 0.30 s for the update against 0.20 s for curl prints 1.50.
    std::printf("ratio script update/curl writing the files (1000 x 4 KiB, aim <= 2): %.2f\n", bestUpdate / bestCurl);
    return 0;
}
