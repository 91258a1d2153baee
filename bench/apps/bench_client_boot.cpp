// A fresh install of the demo content by the client (headless, no frame cap:
// headless frames run back to back), through the local HTTPS update server
// of scripts/demo/servers.sh, against the floor of fetching the same files
// with one curl process over one connection and unpacking what they hold
// with orvtool (every ".lz4" decoded, every ".zfp" package unpacked). Peak
// memory is the client's maximum resident set, compared with the same client
// starting on data that is already installed (the idle client).
//
// Prints last: the memory the install costs above the idle client, the time
// ratio client install / curl fetch, and the same for the install's own time
// (fresh run minus the idle client's run, which starts up the same way).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/RunTimes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Servers {
    fs::path work;
    std::string url;  // https://127.0.0.1:PORT/live/
    std::string ca;
    fs::path settings;
};

Servers* g_servers = nullptr;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs argv to its end; returns the child's peak resident set in KiB (-1 on failure).
long Run(const std::vector<std::string>& args, const std::string& output) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

std::vector<std::string> ClientArgs(const fs::path& data) {
    // until the demo says it is ready (the main screen open), at most 600 frames
    return {ORV_CLIENT_PATH, "--settings", g_servers->settings.string(), "--data", data.string(), "--frames", "600",
            "--exit-when-ready"};
}

void BM_ClientFreshInstall(benchmark::State& state) {
    const fs::path data = g_servers->work / "fresh";
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(data);
        state.ResumeTiming();
        const long kib = Run(ClientArgs(data), (g_servers->work / "fresh.log").string());
        if (kib < 0) {
            state.SkipWithError("the client failed; see fresh.log");
            return;
        }
        peak = std::max(peak, kib);
    }
    if (ReadText(g_servers->work / "fresh.log").find("main screen: opened") == std::string::npos)
        state.SkipWithError("the install did not reach the main screen");
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void BM_ClientIdle(benchmark::State& state) {
    const fs::path data = g_servers->work / "installed";
    long peak = 0;
    Run(ClientArgs(data), (g_servers->work / "install.log").string());  // install once
    for (auto _ : state) {
        const long kib = Run(ClientArgs(data), (g_servers->work / "idle.log").string());
        if (kib < 0) {
            state.SkipWithError("the client failed; see idle.log");
            return;
        }
        peak = std::max(peak, kib);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

// Every file the install fetches, in one curl process (one connection), then
// the packs among them decoded by orvtool, one process per pack.
void BM_CurlFetchAndUnpack(benchmark::State& state) {
    const fs::path tree = fs::path(ORV_DEMO_TREE) / "live";
    std::vector<std::string> args = {"/usr/bin/curl", "-sSf", "--cacert", g_servers->ca};
    const fs::path out = g_servers->work / "curl";
    std::vector<std::vector<std::string>> unpacks;
    int n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = fs::relative(entry.path(), tree).generic_string();
        const std::string file = (out / std::to_string(n++)).string();
        args.push_back(g_servers->url + rel);
        args.push_back("-o");
        args.push_back(file);
        const std::string ext = entry.path().extension().string();
        if (ext == ".lz4") unpacks.push_back({ORVTOOL_PATH, "decompress", file, "-o", file + ".out"});
        if (ext == ".zfp") unpacks.push_back({ORVTOOL_PATH, "unpack", file, "-o", file + ".d"});
    }
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        if (Run(args, (g_servers->work / "curl.log").string()) < 0) {
            state.SkipWithError("curl failed; see curl.log");
            return;
        }
        for (const auto& unpack : unpacks)
            if (Run(unpack, (g_servers->work / "unpack.log").string()) < 0) {
                state.SkipWithError("orvtool failed; see unpack.log");
                return;
            }
    }
    state.counters["files"] = n;
    state.counters["packs"] = static_cast<double>(unpacks.size());
}

BENCHMARK(BM_ClientFreshInstall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ClientIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlFetchAndUnpack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    char pattern[] = "/tmp/orv-bench-boot-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    Servers servers;
    servers.work = pattern;
    const std::string script = std::string(ORV_SOURCE_DIR) + "/scripts/demo/servers.sh";
    const std::string start = "bash '" + script + "' start '" + ORV_DEMO_TREE + "' '" + servers.work.string() +
                              "/servers' >/dev/null";
    if (std::system(start.c_str()) != 0) {
        std::fprintf(stderr, "bench_client_boot: the update server did not start (nginx and openssl needed)\n");
        return 1;
    }
    const std::string env = ReadText(servers.work / "servers" / "servers.env");
    auto value = [&](const std::string& key) {
        const auto at = env.find(key + "=");
        if (at == std::string::npos) return std::string();
        const auto end = env.find('\n', at);
        return env.substr(at + key.size() + 1, end - at - key.size() - 1);
    };
    servers.url = value("UPDATE_URL");
    servers.ca = value("UPDATE_CA");
    servers.settings = servers.work / "servers" / "settings.json";
    g_servers = &servers;

    bench_support::RunTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    std::system(("bash '" + script + "' stop '" + servers.work.string() + "/servers'").c_str());
    fs::remove_all(servers.work);

    const double install = times.Ns("BM_ClientFreshInstall"), idle = times.Ns("BM_ClientIdle");
    const double curl = times.Ns("BM_CurlFetchAndUnpack");
    const double peak = times.Counter("BM_ClientFreshInstall", "peak_MiB");
    const double idlePeak = times.Counter("BM_ClientIdle", "peak_MiB");
    std::printf("client boot: fresh install %.1f ms (idle start %.1f ms), curl fetch and orvtool unpack of the same files %.1f ms\n",
                install / 1e6, idle / 1e6, curl / 1e6);
    std::printf("client boot: peak memory %.1f MiB, idle client %.1f MiB, install costs %.1f MiB\n", peak, idlePeak,
                peak - idlePeak);
    std::printf("client boot: ratio fresh install / curl + unpack %.2f (the client's start-up included)\n",
                bench_support::RunTimes::Ratio(install, curl));
    std::printf("client boot: ratio install above the idle start / curl + unpack %.2f\n",
                bench_support::RunTimes::Ratio(install - idle, curl));
    return 0;
}
