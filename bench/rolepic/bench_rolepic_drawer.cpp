// Characters through the drawer on the sample set, all poses: 20 different
// characters requested in one frame, timed from the requests to the last
// delivery (one delivery per frame, frames counted), against the same 20
// atlases made one after another on one thread (read, merge, tint, pack).
// Both start warm: the process's first round of each runs untimed and is
// printed apart. Also printed: the requests' own time on the main thread
// (index lookups, blob heads read and checked, queueing; the pixels are read,
// merged, tinted and packed on the atlas workers). Then texture reuse: 100
// requests cycling through 30 characters on 10 drawers with the pool's budget
// at 64 MB (second request form). Printed last: time to all delivered over
// the sequential time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/RunTimes.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Settings.h"
#include "engine/ui/RawImage.h"
#include "rolepic/ImagePacker.h"
#include "rolepic/JmpAtlasMakerComponent.h"
#include "rolepic/JmpDrawer.h"
#include "rolepic/JmxaWriter.h"
#include "rolepic/RolePicManager.h"
#include "rolepic/RolepicLog.h"
#include "rolepic/SampleCharacters.h"
#include "rolepic/TexturePool.h"

namespace {

using namespace orv;
namespace ids = orv::tools::sample_ids;
namespace fs = std::filesystem;

struct Bench {
    fs::path folder;
    std::unique_ptr<engine::Engine> engine;
    int newTextures = 0;
};

Bench& World() {
    static Bench b = [] {
        Bench w;
        w.folder = fs::temp_directory_path() / ("orv-bench-drawer-" + std::to_string(::getpid()));
        std::vector<tools::JmxaEntry> entries;
        for (const auto& p : tools::MakeSampleCharacterSet()) entries.push_back({p.filedPart(), p.picId, p.jmpData, p.jxtData});
        fs::create_directories(w.folder / "data" / "Jma");
        const auto bytes = tools::WriteJmxa(1, entries);
        std::ofstream(w.folder / "data" / "Jma" / "JMA_00001.jmxa", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        engine::Settings s;
        s.Set("paths.persistentData", (w.folder / "data").string());
        s.Set("paths.packagedResources", (w.folder / "packaged").string());
        s.Set("paths.appData", (w.folder / "app").string());
        s.Set("log.file", false);
        w.engine = std::make_unique<engine::Engine>(std::move(s), std::make_unique<engine::ManualClock>());
        return w;
    }();
    return b;
}

void InstallQuietLog() {
    RolepicLog::SetSink([](RolepicLogLevel, const std::string& text) {
        if (text.rfind("Get New Texture !! ", 0) == 0) ++World().newTextures;
    });
}

// Character k of the bench: the 16 part combinations of the set, and tints.
JmpDrawer::PartIds CharacterIds(int k) {
    JmpDrawer::PartIds p;
    p.bodyPicId = k & 1 ? ids::Body2 : ids::Body;
    p.hairPicId = k & 2 ? ids::Hair2 : ids::Hair;
    p.helmPicId = ids::Helm;
    p.wristPicId = ids::Wrist;
    p.bootsPicId = ids::Boots;
    p.clothesPicId = k & 4 ? ids::Clothes2 : ids::Clothes;
    p.equipPicId = ids::Equip;
    p.weaponPicId = ids::Weapon;
    p.capePicId = k & 8 ? ids::Cape2 : ids::Cape;
    return p;
}
JmpDrawer::TintCodes CharacterTints(int k) { return {444444444 + k, 444444444, 444444444 - k, 444444444, 444}; }

std::vector<JmpDrawer*> MakeDrawers(int n) {
    std::vector<JmpDrawer*> drawers;
    for (int i = 0; i < n; ++i) {
        auto* go = engine::GameObject::Create("Role" + std::to_string(i), true);
        go->AddComponent<engine::RawImage>();
        drawers.push_back(go->AddComponent<JmpDrawer>());
    }
    return drawers;
}

void DestroyDrawers(std::vector<JmpDrawer*>& drawers) {
    for (JmpDrawer* d : drawers) {
        d->Disable();
        engine::Object::Destroy(d->gameObject());
    }
    World().engine->RunFrames(1, 1.0 / 30);
    drawers.clear();
}

int64_t lastFramesUsed = 0;
double requestSeconds = 0;     // main-thread part of the last iteration: the 20 requests (wall clock)
double requestCpuSeconds = 0;  // the same in the main thread's own CPU time

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double coldDrawerSeconds = 0, coldSequentialSeconds = 0;  // the untimed first rounds

double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One round: the 20 requests in one frame, then frames until the last delivery.
void RequestTwentyAndDeliver(std::vector<JmpDrawer*>& drawers, int& delivered) {
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = ThreadCpuSeconds();
    for (int k = 0; k < 20; ++k) drawers[static_cast<size_t>(k)]->GenerateAndDraw(CharacterIds(k), CharacterTints(k), std::nullopt);
    requestSeconds = SecondsSince(t0);
    requestCpuSeconds = ThreadCpuSeconds() - cpu0;
    // A frame runs when the next atlas is ready, as a game's frames would
    // find it; waiting in between leaves the cores to the workers (a game
    // waits for its next frame too) and counts only the frames used.
    int64_t frames = 0;
    while (delivered < 20) {
        if (!JmpAtlasMaker::instance().nextReady()) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            continue;
        }
        World().engine->RunFrames(1, 1.0 / 30);
        ++frames;
    }
    lastFramesUsed = frames;
}

void BM_TwentyCharactersToLastDelivery(benchmark::State& state) {
    Bench& w = World();
    InstallQuietLog();
    RolePicManager::SetPersistentDataPath(w.folder / "data");
    RolePicManager::Init();
    auto round = [](benchmark::State* st) {  // st: a timed round
        if (st) st->PauseTiming();
        auto drawers = MakeDrawers(20);
        int delivered = 0;
        for (JmpDrawer* d : drawers) d->luaListener = [&delivered] { ++delivered; };
        if (st) st->ResumeTiming();
        RequestTwentyAndDeliver(drawers, delivered);
        if (st) st->PauseTiming();
        DestroyDrawers(drawers);
        if (st) st->ResumeTiming();
    };
    // The process's first round pays one-time costs (the workers' first
    // allocator arenas, first page faults); both measurements start warm and
    // the cold rounds are printed apart.
    const auto cold = std::chrono::steady_clock::now();
    round(nullptr);
    coldDrawerSeconds = SecondsSince(cold);
    for (auto _ : state) round(&state);
}
BENCHMARK(BM_TwentyCharactersToLastDelivery)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(5);

// The same 20 atlases on one thread: read the parts, merge, tint, pack.
void SequentialRound() {
    const EColorPart tinted[] = {EColorPart::Helm,  EColorPart::Hair,   EColorPart::Skin,       EColorPart::Clothes,
                                 EColorPart::Orna1, EColorPart::Orna2,  EColorPart::Orna3,      EColorPart::Orna4,
                                 EColorPart::Boots, EColorPart::Weapon, EColorPart::WeaponOrna, EColorPart::Wrist,
                                 EColorPart::Cape};
    for (int k = 0; k < 20; ++k) {
        const auto ids = CharacterIds(k);
        const auto t = CharacterTints(k);
        const std::pair<ERolePart, uint16_t> nine[] = {
            {ERolePart::Body, ids.bodyPicId},    {ERolePart::Hair, ids.hairPicId},     {ERolePart::Helm, ids.helmPicId},
            {ERolePart::Wrist, ids.wristPicId},  {ERolePart::Boots, ids.bootsPicId},   {ERolePart::Clothes, ids.clothesPicId},
            {ERolePart::Clothes, ids.equipPicId}, {ERolePart::Weapon, ids.weaponPicId}, {ERolePart::Cape, ids.capePicId}};
        std::vector<std::shared_ptr<Jmp>> parts;
        std::vector<const Jmp*> raw;
        for (auto [part, id] : nine) {
            parts.push_back(RolePicManager::Get(part, id, std::nullopt));
            raw.push_back(parts.back().get());
        }
        auto combined = Jmp::Combine(raw);
        for (EColorPart p : tinted)
            KelColor::Tint(combined->colorTable, p, t.colorTint1, t.colorTint2, t.colorTint3, t.colorTint4, t.colorTint5);
        std::vector<const Bmp*> frames;
        for (const auto& slot : *combined->bmps)
            if (slot)
                for (const auto& b : *slot)
                    if (b) frames.push_back(b.get());
        ImagePacker packer;
        std::optional<ImagePacker::AtlasInfo> atlas;
        benchmark::DoNotOptimize(packer.PackImage(frames, combined->colorTable, true, false, 4096, 4096, 0,
                                                  PixelFormat::RGB565, atlas));
    }
}

void BM_TwentyAtlasesSequential(benchmark::State& state) {
    RolePicManager::SetPersistentDataPath(World().folder / "data");
    RolePicManager::Init();
    const auto cold = std::chrono::steady_clock::now();
    SequentialRound();  // warm, as the drawer measurement is
    coldSequentialSeconds = SecondsSince(cold);
    for (auto _ : state) SequentialRound();
}
BENCHMARK(BM_TwentyAtlasesSequential)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(3);

struct ReuseFigures {
    int requests = 0, delivered = 0, newTextures = 0;
    size_t pooled = 0, inUse = 0;
    float limit = 0;
};

// 100 requests cycling through 30 characters on `drawerCount` drawers, the
// pool's budget at 64 MB; withinBudget picks the second request form.
ReuseFigures MeasureReuse(int drawerCount, bool withinBudget) {
    Bench& w = World();
    InstallQuietLog();
    TexturePool::Reset();
    TexturePool::SetMaxTextureSize(64);
    RolePicManager::SetPersistentDataPath(w.folder / "data");
    RolePicManager::Init();
    ReuseFigures f;
    w.newTextures = 0;
    auto drawers = MakeDrawers(drawerCount);
    for (JmpDrawer* d : drawers) d->luaListener = [&f] { ++f.delivered; };
    for (int i = 0; i < 100; ++i) {
        const int k = i % 30;
        JmpDrawer* d = drawers[static_cast<size_t>(i % drawerCount)];
        if (withinBudget) d->GenerateAndDraw2(CharacterIds(k % 16), CharacterTints(k), std::nullopt);
        else d->GenerateAndDraw(CharacterIds(k % 16), CharacterTints(k), std::nullopt);
        ++f.requests;
        // Delivered before the drawer's next turn, as a screen that changes
        // one character at a time would.
        while (JmpAtlasMaker::instance().pendingCount() > 0) w.engine->RunFrames(1, 1.0 / 30);
    }
    f.newTextures = w.newTextures;
    f.pooled = TexturePool::poolTextures().size();
    f.inUse = TexturePool::usingTextures().size();
    f.limit = TexturePool::limit();
    DestroyDrawers(drawers);
    return f;
}

void PrintReuse(const char* what, const ReuseFigures& f) {
    std::printf("%s: %d of %d requests delivered, %d textures created, reuse rate %.2f; pooled %zu, in use %zu, "
                "limit %.1f MB\n",
                what, f.delivered, f.requests, f.newTextures,
                f.delivered > 0 ? 1.0 - static_cast<double>(f.newTextures) / f.delivered : 0.0, f.pooled, f.inUse,
                static_cast<double>(f.limit));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench_support::RunTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const ReuseFigures firstForm = MeasureReuse(10, false);
    const ReuseFigures secondForm = MeasureReuse(10, true);
    const ReuseFigures fewDrawers = MeasureReuse(4, true);
    benchmark::Shutdown();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double parallel = times.Ns("BM_TwentyCharactersToLastDelivery");
    const double sequential = times.Ns("BM_TwentyAtlasesSequential");
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    std::printf("20 characters, all poses: %.1f ms to the last delivery in %lld frames; sequential %.1f ms\n",
                parallel / 1e6, static_cast<long long>(lastFramesUsed), sequential / 1e6);
    std::printf("first (cold) rounds, not in the figures above: 20 characters %.1f ms; sequential %.1f ms\n",
                coldDrawerSeconds * 1e3, coldSequentialSeconds * 1e3);
    std::printf("main-thread part of the requests (read the archives, check the blobs, queue): %.1f ms, %.1f ms of it on the CPU\n",
                requestSeconds * 1e3, requestCpuSeconds * 1e3);
    PrintReuse("reuse, first form, 10 drawers", firstForm);
    PrintReuse("reuse, second form (64 MB budget), 10 drawers", secondForm);
    PrintReuse("reuse, second form (64 MB budget), 4 drawers", fewDrawers);
    std::printf("peak memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::printf("time to all delivered / sequential on one thread: %.2f\n",
                bench_support::RunTimes::Ratio(parallel, sequential));
    RolePicManager::Reset();
    JmpAtlasMakerComponent::ResetForTests();
    World().engine.reset();
    fs::remove_all(World().folder);
    return 0;
}
