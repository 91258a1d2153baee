// 10,000 queued loads over 100 assets in 10 bundles, all issued in one
// frame, until every handler has been answered; against loading each of
// the 10 bundles once and taking its assets directly, in the same run. The
// bundles are files of the persistent data folder (the device case). Two
// asset kinds: 4 KB text assets, where the cost of the 10,000 requests
// themselves shows, and 64x64 PNG textures, closer to what the game loads.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/RunTimes.h"
#include "engine/Clock.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/assets/BundleAssets.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/web/TextureData.h"
#include "resources/OrvResourceManager.h"
#include "resources/loads/AssetLoads.h"
#include "scheduler/Coroutines.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBundles = 10;
constexpr int kAssetsPerBundle = 10;
constexpr int kCalls = 10'000;
constexpr int kNames = kBundles * kAssetsPerBundle;

// What the handlers got: the count and each name's object.
struct Answers {
    int count = 0;
    engine::Object* objects[kNames] = {};
};

// Outside the timed part: the round's objects are destroyed, as a game does
// with assets it no longer uses, so that rounds reuse memory instead of each
// growing the heap by fresh pages (which made the figures depend on how many
// rounds ran before).
void DestroyAll(engine::Engine& e, engine::Object* const* objects, int count) {
    for (int i = 0; i < count; ++i) engine::Object::Destroy(objects[i]);
    e.Frame(0.016);
}

struct Kind {
    const char* prefix;
    engine::AssetKind kind;
    const char* extension;
};
constexpr Kind kKinds[] = {{"Text", engine::AssetKind::TextAsset, ".bytes"},
                           {"Art", engine::AssetKind::Texture, ".png"}};

const fs::path& Folder() {
    static const fs::path folder = fs::temp_directory_path() / ("orv-bench-loads-" + std::to_string(::getpid()));
    return folder;
}

std::string AssetName(const Kind& k, int bundle, int asset) {
    return std::string(k.prefix) + "_" + std::to_string(bundle) + "_" + std::to_string(asset);
}
std::string BundleName(const Kind& k, int bundle) { return std::string(k.prefix) + "Bundle" + std::to_string(bundle); }

std::vector<std::uint8_t> AssetBytes(const Kind& k, int seed) {
    if (k.kind == engine::AssetKind::TextAsset) return std::vector<std::uint8_t>(4096, static_cast<std::uint8_t>(seed));
    engine::TextureData texture;
    texture.width = texture.height = 64;
    texture.pixels.resize(64 * 64 * 4);
    for (std::size_t i = 0; i < texture.pixels.size(); ++i) texture.pixels[i] = static_cast<std::uint8_t>(i * 31 + seed);
    return engine::EncodePng(texture);
}

// The bundle files of both kinds and their list, written once.
orv::BundleContainer MakeBundles() {
    orv::BundleContainer list;
    fs::create_directories(Folder());
    for (const Kind& k : kKinds) {
        for (int b = 0; b < kBundles; ++b) {
            engine::AssetBundleWriter writer;
            orv::BundleInfo info;
            info.name = BundleName(k, b);
            for (int a = 0; a < kAssetsPerBundle; ++a) {
                writer.Add("assets/" + AssetName(k, b, a), k.kind, AssetBytes(k, a));
                info.assets.push_back("Assets/" + AssetName(k, b, a) + k.extension);
            }
            writer.WriteFile(Folder() / (info.name + ".bnd3d"));
            list.bundles[info.name] = info;
        }
    }
    return list;
}

const orv::BundleContainer& Bundles() {
    static const orv::BundleContainer list = MakeBundles();
    return list;
}

engine::Settings QuietSettings() {
    engine::Settings s;
    s.Set("paths.persistentData", Folder().string());
    s.Set("log.file", false);
    return s;
}

void BM_QueuedLoads(benchmark::State& state) {
    const Kind& k = kKinds[state.range(0)];
    engine::Engine e(QuietSettings(), std::make_unique<engine::ManualClock>());
    orv::Coroutines::ResetForTests();
    std::vector<std::string> names;  // the callers' names, made beforehand
    for (int b = 0; b < kBundles; ++b)
        for (int a = 0; a < kAssetsPerBundle; ++a) names.push_back(AssetName(k, b, a));  // index b * 10 + a
    double frames = 0;
    double issueNs = 0, frameNs[3] = {0, 0, 0}, rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        orv::AssetLoads::ResetForTests();
        orv::AssetLoads::bundleContainer() = Bundles();
        orv::AssetLoads::RebuildIndex();
        state.ResumeTiming();
        const auto issued = std::chrono::steady_clock::now();
        Answers answers;
        int& answered = answers.count;
        for (int i = 0; i < kCalls; ++i) {
            const int slot = i % kNames;
            orv::AssetLoads::Load(names[static_cast<std::size_t>(slot)], "",
                                  [&answers, slot](const std::string&, engine::Object* object, const orv::AssetArgs&) {
                                      if (!object) return;
                                      ++answers.count;
                                      answers.objects[slot] = object;
                                  });
        }
        const auto framesStart = std::chrono::steady_clock::now();
        issueNs += std::chrono::duration<double, std::nano>(framesStart - issued).count();
        int frame = 0;
        while (answered < kCalls && frame < 1000) {
            const auto before = std::chrono::steady_clock::now();
            e.Frame(0.016);
            if (frame < 3)
                frameNs[frame] += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - before).count();
            ++frame;
        }
        ++rounds;
        if (answered < kCalls) state.SkipWithError("not every load was answered");
        frames = frame;
        state.PauseTiming();
        DestroyAll(e, answers.objects, kNames);
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    // Where the time goes: the 10,000 calls, then each frame until answered.
    if (rounds > 0) {
        state.counters["calls_us"] = issueNs / rounds / 1e3;
        for (int f = 0; f < 3; ++f) state.counters["frame" + std::to_string(f + 1) + "_us"] = frameNs[f] / rounds / 1e3;
    }
    orv::AssetLoads::ResetForTests();
    orv::Coroutines::ResetForTests();
}

void BM_DirectLoads(benchmark::State& state) {
    const Kind& k = kKinds[state.range(0)];
    engine::Engine e(QuietSettings(), std::make_unique<engine::ManualClock>());
    for (auto _ : state) {
        int answered = 0;
        engine::Object* objects[kNames] = {};
        for (int b = 0; b < kBundles; ++b) {
            std::string error;
            auto bundle = engine::BundleAssets::LoadFromFile(Folder() / (BundleName(k, b) + ".bnd3d"), error);
            for (int a = 0; a < kAssetsPerBundle; ++a)
                if ((objects[b * kAssetsPerBundle + a] = bundle->LoadAsset("assets/" + AssetName(k, b, a), k.kind)))
                    ++answered;
            bundle->Unload(false);
        }
        benchmark::DoNotOptimize(answered);
        e.Frame(0.016);  // the frame in which the assets are used
        state.PauseTiming();
        DestroyAll(e, objects, kNames);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_QueuedLoads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectLoads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Freed heap memory stays with the program. Otherwise each round's
    // destroyed assets may be handed back to the system at the top of the
    // heap and fault in again in the next round's reads, or not, depending
    // on where the last live block landed (it differs run to run with
    // address randomisation): frame 2 then swung by 50-90 us on either side.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    engine::Debug::SetConsole(false);
    Bundles();
    benchmark::Initialize(&argc, argv);
    bench_support::RunTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    const char* labels[] = {"4 KB text assets", "64x64 PNG textures"};
    for (int i = 0; i < 2; ++i) {
        const std::string arg = "/" + std::to_string(i);
        const double queued = times.Ns("BM_QueuedLoads" + arg), direct = times.Ns("BM_DirectLoads" + arg);
        std::printf("%s: queued %.3f ms, answered in %.0f frames (aim <= 3); direct %.3f ms\n", labels[i],
                    queued / 1e6, times.Counter("BM_QueuedLoads" + arg, "frames"), direct / 1e6);
    }
    std::printf("ratio vs direct loads (aim <= 1.5x): text %.2fx, textures %.2fx\n",
                bench_support::RunTimes::Ratio(times.Ns("BM_QueuedLoads/0"), times.Ns("BM_DirectLoads/0")),
                bench_support::RunTimes::Ratio(times.Ns("BM_QueuedLoads/1"), times.Ns("BM_DirectLoads/1")));
    return 0;
}
