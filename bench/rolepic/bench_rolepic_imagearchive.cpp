// Picture archives through TextureManager against the same work done by
// hand with pread and the engine's textures, in the same run, on one archive
// of 5,000 entries of 256 x 256 ETC2 RGB (32 KiB each):
//   index load: TextureManager::Init over the folder, against pread of the
//     head and a hash map of the keys;
//   1,000 lookups + texture creations (GetJpg of 1,000 different names in a
//     scattered order), against pread of each entry and Create + load +
//     apply of an engine texture.
// Printed last: (index load + lookups) through TextureManager over the same
// through pread.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "common/RunTimes.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/Texture2D.h"
#include "rolepic/RolepicLog.h"
#include "rolepic/images/ImageArchiveWriter.h"
#include "rolepic/images/TextureManager.h"

namespace {

using namespace orv;
namespace fs = std::filesystem;

// The archive head stores its entry count in two bytes, so this has to stay at or below 65,535. It
// must also be at least kLookups, or the looked-up names would repeat.
constexpr int kEntries = 5000;
constexpr int kLookups = 1000;
constexpr int kSide = 256;
constexpr auto kFormat = engine::TextureFormat::ETC2_RGB;

std::string NameOf(int k) { return "pic_" + std::to_string(k); }

struct Bench {
    fs::path folder, archive;
    std::unique_ptr<engine::Engine> engine;
    std::vector<std::string> lookupNames;  // 1,000 different names, scattered
};

// Built on the first call and kept for the process, so the archive of about 164 MB (5,000 entries
// of 32,778 bytes and the head) is written once however often the benchmark library calls a
// function. The process id in the folder name keeps two runs at the same time apart.
Bench& World() {
    static Bench b = [] {
        Bench w;
        w.folder = fs::temp_directory_path() / ("orv-bench-imagearchive-" + std::to_string(::getpid()));
        fs::create_directories(w.folder / "data" / TextureManager::JMG_PACKEDNAME);
        std::vector<ImageArchiveItem> items;
        const size_t bytes = engine::Texture2D::LevelSize(kFormat, kSide, kSide);
        for (int k = 0; k < kEntries; ++k)
            items.push_back({NameOf(k) + ".jmg", kFormat, kSide, kSide, std::vector<uint8_t>(bytes, static_cast<uint8_t>(k))});
        const auto archive = WriteImageArchive(items);
        w.archive = w.folder / "data" / TextureManager::JMG_PACKEDNAME / "all.jmg";
        std::ofstream(w.archive, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
        // 2633 shares no factor with 5000, so the products modulo 5000 do not repeat within the
        // 1,000 names: 0, 2633, 266, 2899 and so on. Another step or entry count must keep that
        // property, or names would be asked for twice.
        for (int i = 0; i < kLookups; ++i) w.lookupNames.push_back(NameOf((i * 2633) % kEntries));
        engine::Settings s;
        s.Set("paths.persistentData", (w.folder / "data").string());
        s.Set("paths.packagedResources", (w.folder / "packaged").string());
        s.Set("paths.appData", (w.folder / "app").string());
        s.Set("log.file", false);
        w.engine = std::make_unique<engine::Engine>(std::move(s), std::make_unique<engine::ManualClock>());
        RolepicLog::SetSink([](RolepicLogLevel, const std::string&) {});
        return w;
    }();
    return b;
}

// The resolver is set again after each Reset and maps a folder name to its place under the bench's
// data folder. It holds its own copy of the path, so it does not depend on this function's locals.
void ResetManager() {
    TextureManager::Reset();
    const fs::path data = World().folder / "data";
    TextureManager::SetFolderResolver([data](const std::string& name) { return (data / name).string(); });
}

void BM_IndexLoad_TextureManager(benchmark::State& state) {
    // Called for its side effect: the archive and the engine are made here, ahead of the loop.
    World();
    for (auto _ : state) {
        state.PauseTiming();
        ResetManager();
        state.ResumeTiming();
        TextureManager::Init();
        benchmark::DoNotOptimize(TextureManager::jpgInfos().size());
    }
    // The manager is reset at the start of an iteration and not at its end, so the last index is
    // still there to be counted. A partly read index would give a time that is too short to
    // compare.
    if (TextureManager::jpgInfos().size() != kEntries) state.SkipWithError("index incomplete");
}

// Where an entry lies: a byte offset from the start of the archive and a length that includes the
// entry's own 10-byte header.
struct Slot {
    int32_t position, size;
};

// Reads the count, then the whole head in one pread, and keys each slot by its name without the
// extension. A slot has 32 bytes: the name from byte 1, the position at 24 and the size at 28. A
// failed or short read, including one on a descriptor that did not open, returns an empty map,
// which the caller sees as a wrong entry count.
std::unordered_map<std::string, Slot> PreadIndex(int fd) {
    uint8_t count[2];
    if (pread(fd, count, 2, 0) != 2) return {};
    // Low byte first: 5,000 is stored as 136 and 19, and 136 + 19 * 256 gives 5,000 back.
    const size_t n = count[0] | (count[1] << 8);
    // The count is read a second time as part of the head, so slot k starts at 2 + 32 * k in the
    // buffer just as in the file. For 5,000 entries that is 160,002 bytes.
    std::vector<uint8_t> head(2 + 32 * n);
    if (pread(fd, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size())) return {};
    std::unordered_map<std::string, Slot> index;
    index.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        const uint8_t* slot = head.data() + 2 + 32 * k;
        const char* name = reinterpret_cast<const char*>(slot + 1);
        size_t len = 0;
        while (len < 23 && name[len] != '.') ++len;
        // The name ends at the first dot, so "pic_12.jmg" is keyed as "pic_12", the form the
        // lookups use. The limit of 23 keeps the scan from running into the position field at byte
        // 24.
        Slot s;
        // Copied with memcpy because the two count bytes in front leave these fields off a 4-byte
        // boundary.
        std::memcpy(&s.position, slot + 24, 4);
        std::memcpy(&s.size, slot + 28, 4);
        index.insert_or_assign(std::string(name, len), s);
    }
    return index;
}

void BM_IndexLoad_Pread(benchmark::State& state) {
    const std::string path = World().archive.string();
    size_t entries = 0;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        auto index = PreadIndex(fd);
        ::close(fd);
        entries = index.size();
        benchmark::DoNotOptimize(entries);
    }
    if (entries != kEntries) state.SkipWithError(("index incomplete: " + std::to_string(entries)).c_str());
}

// Clears the list after the Destroy calls so that no pointer is destroyed twice, then runs one
// engine frame. Callers pause the timer around it.
void DestroyAll(std::vector<engine::Texture2D*>& textures) {
    for (auto* t : textures) engine::Object::Destroy(t);
    textures.clear();
    World().engine->RunFrames(1, 1.0 / 30);
}

void BM_Lookups_TextureManager(benchmark::State& state) {
    Bench& w = World();
    // The index is loaded here, outside the loop, so the figure holds the lookups and texture
    // creations alone.
    ResetManager();
    TextureManager::Init();
    for (auto _ : state) {
        for (const auto& name : w.lookupNames)
            benchmark::DoNotOptimize(TextureManager::GetJpg(ETextureUseType::Scene, name));
        // Every iteration asks for the same names, so the textures are let go here, untimed, and
        // the next iteration has to create them again.
        state.PauseTiming();
        TextureManager::ClearUseType(ETextureUseType::Scene);  // disposes and destroys them
        TextureManager::Clear();
        w.engine->RunFrames(1, 1.0 / 30);
        state.ResumeTiming();
    }
    state.counters["textures"] = kLookups;
}

void BM_Lookups_Pread(benchmark::State& state) {
    Bench& w = World();
    const int fd = ::open(w.archive.string().c_str(), O_RDONLY);
    // Built once and reused, as the manager's index is in the benchmark it is compared with.
    const auto index = PreadIndex(fd);
    ::close(fd);
    std::vector<engine::Texture2D*> textures;
    for (auto _ : state) {
        const int file = ::open(w.archive.string().c_str(), O_RDONLY);
        for (const auto& name : w.lookupNames) {
            // at() throws for a name that is not in the index, so an index that failed to load
            // stops the run here instead of being timed.
            const Slot s = index.at(name);
            std::vector<uint8_t> bytes(static_cast<size_t>(s.size));
            if (pread(file, bytes.data(), bytes.size(), s.position) != static_cast<ssize_t>(bytes.size())) break;
            // An entry begins with a 2-byte format, then width and height of 4 bytes each, so the
            // pixels start at byte 10. Of the 32,778 bytes read here, 32,768 go to the texture.
            int16_t format;
            int32_t width, height;
            std::memcpy(&format, bytes.data(), 2);
            std::memcpy(&width, bytes.data() + 2, 4);
            std::memcpy(&height, bytes.data() + 6, 4);
            auto* t = engine::Texture2D::Create(width, height, static_cast<engine::TextureFormat>(format), false);
            t->LoadRawTextureData(std::span<const uint8_t>(bytes).subspan(10));
            t->SetFilterMode(engine::FilterMode::Point);
            t->Apply();
            textures.push_back(t);
        }
        ::close(file);
        state.PauseTiming();
        DestroyAll(textures);
        state.ResumeTiming();
    }
    state.counters["textures"] = kLookups;
}

// main looks the times up by these function names as strings, so a renamed benchmark must be
// renamed there too.
BENCHMARK(BM_IndexLoad_TextureManager)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexLoad_Pread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookups_TextureManager)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookups_Pread)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench_support::RunTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    const double indexManager = times.Ns("BM_IndexLoad_TextureManager"), indexPread = times.Ns("BM_IndexLoad_Pread");
    const double lookManager = times.Ns("BM_Lookups_TextureManager"), lookPread = times.Ns("BM_Lookups_Pread");
    std::printf("index load of %d entries: TextureManager %.2f ms, pread %.2f ms (%.2fx)\n", kEntries,
                indexManager / 1e6, indexPread / 1e6, bench_support::RunTimes::Ratio(indexManager, indexPread));
    std::printf("%d lookups + %dx%d texture creations: TextureManager %.2f ms, pread %.2f ms (%.2fx)\n", kLookups,
                kSide, kSide, lookManager / 1e6, lookPread / 1e6, bench_support::RunTimes::Ratio(lookManager, lookPread));
    // The times are added before dividing, so the longer part weighs more. With index loads of 1
    // and 2 ms and lookups of 30 and 20 ms the result is 31 / 22 = 1.41, not the average of the
    // two ratios.
    std::printf("TextureManager / pread and direct textures (index load + lookups): %.2f\n",
                bench_support::RunTimes::Ratio(indexManager + lookManager, indexPread + lookPread));
    // The manager lets go of its state while the engine still exists, and the engine goes before
    // the folder its paths point to is deleted.
    TextureManager::Reset();
    RolepicLog::SetSink({});
    World().engine.reset();
    fs::remove_all(World().folder);
    return 0;
}
