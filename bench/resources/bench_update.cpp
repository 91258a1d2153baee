// A 1,000-file script update (4 KiB scripts) against the local nginx update
// server, headless without a frame cap: between two frames the network gets
// the time it needs, as the headless client gives it. Against the curl
// command fetching the same 1,000 addresses over one connection. Prints
// frames per file and the ratio update / curl last.
#include <benchmark/benchmark.h>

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
constexpr std::size_t kFileSize = 4096;

struct Fixture {
    testing_support::NginxServer server;
    testing_support::TempDir temp;
    std::string curlConfig;

    Fixture() {
        std::mt19937 random(3);
        std::string list;
        std::ofstream config(temp / "urls.cfg");
        for (int i = 0; i < kFiles; ++i) {
            std::vector<std::uint8_t> bytes(kFileSize);
            for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
            const std::string name = "Lua/Logic/s" + std::to_string(i) + ".lua";
            server.AddFile("live/v1/LuaScripts/" + name, std::string(bytes.begin(), bytes.end()));
            list += name + "|" + orv::ExtensionUtil::MD5(bytes) + "\n";
            config << "url = \"" << server.Url("live/v1/LuaScripts/" + name) << "\"\noutput = \"/dev/null\"\n";
        }
        server.AddFile("live/v1/LuaScripts/LuaScripts.dat", list);
        curlConfig = (temp / "urls.cfg").string();
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

double bestUpdate = std::numeric_limits<double>::max();
double bestCurl = std::numeric_limits<double>::max();
double framesPerFile = 0;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_ScriptUpdate(benchmark::State& state) {
    auto& f = Shared();
    for (auto _ : state) {
        const fs::path data = f.temp / "persistent";
        fs::remove_all(data);
        engine::Settings settings;
        settings.Set("paths.persistentData", data.string());
        settings.Set("paths.packagedResources", (f.temp / "streaming").string());
        settings.Set("paths.appData", (f.temp / "app").string());
        settings.Set("log.file", false);
        settings.Set("network.reachability", 2);
        settings.Set("update.httpPath", f.server.Url("live/"));
        settings.Set("web.extraCaFile", f.server.CaFile().string());
        const auto start = std::chrono::steady_clock::now();
        {
            engine::Engine engine(std::move(settings), std::make_unique<engine::ManualClock>());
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
            framesPerFile = static_cast<double>(frames) / kFiles;
            orv::Coroutines::ResetForTests();
        }
        RM::ResetStatics();
        bestUpdate = std::min(bestUpdate, Seconds(start));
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
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("curl failed");
            return;
        }
        bestCurl = std::min(bestCurl, Seconds(start));
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

BENCHMARK(BM_ScriptUpdate)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlCommand)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!testing_support::NginxServer::Available()) {
        std::cerr << "bench_resources_update: nginx or openssl is not installed\n";
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bestUpdate == std::numeric_limits<double>::max() || bestCurl == std::numeric_limits<double>::max()) {
        std::cout << "ratio update/curl: not measured\n";
        return 1;
    }
    std::printf("best of 5: script update %.1f ms, curl %.1f ms for %d files of %zu bytes; %.2f frames per file\n",
                bestUpdate * 1e3, bestCurl * 1e3, kFiles, kFileSize, framesPerFile);
    std::printf("ratio script update/curl (1000 x 4 KiB, aim <= 2): %.2f\n", bestUpdate / bestCurl);
    return 0;
}
