// The road of one character picture on the sample set: reading the nine
// parts, merging them, tinting, packing the atlas (sort + shrink loop, then
// the pixel output) and whole atlas requests. The peer is stb_rect_pack's
// bottom-left skyline packer searching the smallest power-of-two atlas for
// the same frame sizes. Printed last: our packing time over the peer's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>

#include "rolepic/ImagePacker.h"
#include "rolepic/Jmp.h"
#include "rolepic/JmpAtlasMaker.h"
#include "rolepic/SampleCharacters.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#pragma GCC diagnostic pop

namespace {

using namespace orv;
namespace ids = orv::tools::sample_ids;

// The raw pointers in frames point at bitmaps owned by combined, so they are valid only as long as
// it lives. pictures keeps the undecoded data, which BM_ReadNineParts reads again in every
// iteration.
struct Character {
    std::vector<tools::SamplePicture> pictures;  // the nine parts, in drawer order
    std::vector<std::unique_ptr<Jmp>> parts;
    std::shared_ptr<Jmp> combined;
    std::vector<const Bmp*> frames;
};

const Character& Sample() {
    // The lambda runs once, on the first call. Returning ch does not disturb the pointers in
    // frames, because the bitmaps sit on the heap and only their owners move.
    static Character c = [] {
        Character ch;
        // The order of this table becomes the order given to Combine. Clothes stands in it twice,
        // with two different ids.
        const std::pair<ERolePart, uint16_t> nine[] = {
            {ERolePart::Body, ids::Body},   {ERolePart::Hair, ids::Hair},       {ERolePart::Helm, ids::Helm},
            {ERolePart::Wrist, ids::Wrist}, {ERolePart::Boots, ids::Boots},     {ERolePart::Clothes, ids::Clothes},
            {ERolePart::Clothes, ids::Equip}, {ERolePart::Weapon, ids::Weapon}, {ERolePart::Cape, ids::Cape}};
        for (auto [part, id] : nine) ch.pictures.push_back(tools::MakeSamplePicture(part, id));
        std::vector<const Jmp*> raw;
        for (const auto& p : ch.pictures) {
            ch.parts.push_back(std::make_unique<Jmp>(p.picId, p.part, p.jmpData, p.jxtData, std::nullopt));
            // Growing the parts vector moves the unique_ptrs, not the Jmp objects, so the pointers
            // collected here stay valid.
            raw.push_back(ch.parts.back().get());
        }
        ch.combined = Jmp::Combine(raw);
        // Slots without a list and null bitmaps are passed over, so the packing code can use each
        // entry of frames without a null check.
        for (const auto& slot : *ch.combined->bmps)
            if (slot)
                for (const auto& b : *slot)
                    if (b) ch.frames.push_back(b.get());
        return ch;
    }();
    return c;
}

void BM_ReadNineParts(benchmark::State& state) {
    const auto& c = Sample();
    for (auto _ : state) {
        for (const auto& p : c.pictures) {
            Jmp jmp(p.picId, p.part, p.jmpData, p.jxtData, std::nullopt);
            benchmark::DoNotOptimize(jmp.width);
        }
    }
}
BENCHMARK(BM_ReadNineParts)->Unit(benchmark::kMillisecond);

void BM_Combine(benchmark::State& state) {
    const auto& c = Sample();
    std::vector<const Jmp*> raw;
    for (const auto& p : c.parts) raw.push_back(p.get());
    // The merged result is dropped at the end of each iteration, so the time includes freeing it.
    for (auto _ : state) benchmark::DoNotOptimize(Jmp::Combine(raw));
}
BENCHMARK(BM_Combine)->Unit(benchmark::kMillisecond);

void BM_Tint(benchmark::State& state) {
    const auto& c = Sample();
    const EColorPart parts[] = {EColorPart::Helm,  EColorPart::Hair,  EColorPart::Skin,   EColorPart::Clothes,
                                EColorPart::Orna1, EColorPart::Orna2, EColorPart::Orna3,  EColorPart::Orna4,
                                EColorPart::Boots, EColorPart::Weapon, EColorPart::WeaponOrna, EColorPart::Wrist,
                                EColorPart::Cape};
    for (auto _ : state) {
        // Tint changes the table in place. Working on a fresh copy keeps the shared sample
        // unchanged and starts each round from the same colours; the copy is part of the measured
        // time.
        ColorTable table = c.combined->colorTable;
        for (auto p : parts) KelColor::Tint(table, p, 345678912, 456789123, 567891234, 678912345, 789);
        benchmark::DoNotOptimize(table.data());
    }
}
BENCHMARK(BM_Tint)->Unit(benchmark::kMicrosecond);

// The size is written to w and h whether or not Arrange succeeds, so callers have to look at the
// result. The 4096 x 4096 passed here equals the largest size PackSkyline tries.
bool PackOurs(const std::vector<const Bmp*>& frames, int& w, int& h) {
    ImagePacker packer;
    bool ok = packer.Arrange(frames, true, false, 4096, 4096, 0);
    w = packer.outputWidth;
    h = packer.outputHeight;
    return ok;
}

// Smallest power-of-two atlas (by area, then the squarer one) that the
// skyline packer fills with every frame.
bool PackSkyline(const std::vector<const Bmp*>& frames, int& outW, int& outH) {
    std::vector<stbrp_rect> rects(frames.size());
    int64_t area = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        rects[i] = {};
        rects[i].id = static_cast<int>(i);
        rects[i].w = frames[i]->dataWidth;
        rects[i].h = frames[i]->dataHeight;
        // Widened before multiplying, so the sum is made in 64 bits. The total is a lower bound:
        // an atlas with less area cannot hold the frames.
        area += static_cast<int64_t>(rects[i].w) * rects[i].h;
    }
    std::vector<std::pair<int, int>> sizes;
    // With an area of 300,000, 512 x 512 (262,144) is left out, while 1024 x 512 and 512 x 1024
    // (524,288) stay. At most 13 x 13 = 169 sizes are kept.
    for (int w = 1; w <= 4096; w *= 2)
        for (int h = 1; h <= 4096; h *= 2)
            if (static_cast<int64_t>(w) * h >= area) sizes.emplace_back(w, h);
    // Of equal areas, 1024 x 512 (difference 512) comes before 2048 x 256 (difference 1,792). A
    // size and its transpose compare equal, so which of the two is tried first is not specified.
    std::sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
        int64_t aa = static_cast<int64_t>(a.first) * a.second, bb = static_cast<int64_t>(b.first) * b.second;
        if (aa != bb) return aa < bb;
        return std::abs(a.first - a.second) < std::abs(b.first - b.second);
    });
    // stb_rect_pack rounds widths up when it has fewer nodes than the target is wide. Passing w
    // nodes for a width of w avoids that, and 4096 covers the widest size tried.
    std::vector<stbrp_node> nodes(4096);
    for (auto [w, h] : sizes) {
        stbrp_context ctx;
        stbrp_init_target(&ctx, w, h, nodes.data(), w);
        stbrp_setup_heuristic(&ctx, STBRP_HEURISTIC_Skyline_BL_sortHeight);
        // Non-zero only if every rectangle was placed. The call puts the array back into its
        // original order and leaves w and h alone, so a failed attempt can be followed by the next
        // size with the same rects. As sizes are sorted, the first success is the smallest.
        if (stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) {
            outW = w;
            outH = h;
            return true;
        }
    }
    // outW and outH are left as the caller set them when no size fits.
    return false;
}

// `count` frames: the sample's (462) taken in turn, as often as needed.
std::vector<const Bmp*> Repeated(int count) {
    const auto& c = Sample();
    std::vector<const Bmp*> frames;
    // A count of 231 takes the first half of the sample, 924 takes each frame twice. The remainder
    // needs a sample that is not empty.
    for (int i = 0; i < count; ++i) frames.push_back(c.frames[static_cast<std::size_t>(i) % c.frames.size()]);
    return frames;
}
// Half, one, two and four times the sample's 462 frames. main loops over this array, but the Arg
// lists of the two packing benchmarks repeat the values and must be changed along with it.
constexpr int kCounts[] = {231, 462, 924, 1848};

void BM_PackOurs(benchmark::State& state) {
    const auto frames = Repeated(static_cast<int>(state.range(0)));
    int w = 0, h = 0;
    for (auto _ : state) benchmark::DoNotOptimize(PackOurs(frames, w, h));
    state.counters["frames"] = static_cast<double>(frames.size());
}
BENCHMARK(BM_PackOurs)->Arg(231)->Arg(462)->Arg(924)->Arg(1848)->Unit(benchmark::kMillisecond);

void BM_PackSkyline(benchmark::State& state) {
    const auto frames = Repeated(static_cast<int>(state.range(0)));
    int w = 0, h = 0;
    for (auto _ : state) benchmark::DoNotOptimize(PackSkyline(frames, w, h));
}
BENCHMARK(BM_PackSkyline)->Arg(231)->Arg(462)->Arg(924)->Arg(1848)->Unit(benchmark::kMillisecond);

void BM_PackImageWithPixels(benchmark::State& state) {
    const auto& c = Sample();
    for (auto _ : state) {
        // A new packer and an empty atlas in each iteration, so no state is carried over from the
        // previous output.
        ImagePacker packer;
        std::optional<ImagePacker::AtlasInfo> atlas;
        benchmark::DoNotOptimize(packer.PackImage(c.frames, c.combined->colorTable, true, false, 4096, 4096, 0,
                                                  PixelFormat::RGB565, atlas));
    }
}
BENCHMARK(BM_PackImageWithPixels)->Unit(benchmark::kMillisecond);

// Worker start to delivery, with the main thread polling Update.
void BM_AtlasRequests(benchmark::State& state) {
    const auto& c = Sample();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The maker is created and destroyed within each iteration, so its set-up and shutdown
        // count towards the time.
        JmpAtlasMaker maker;
        // A plain int read by the polling loop, so the callbacks must run on this thread, from
        // within Update. The loop leaves only after all n have arrived, so none is still due when
        // this local goes away.
        int delivered = 0;
        for (int i = 0; i < n; ++i)
            maker.Generate(c.combined, nullptr,
                           [&delivered](int, int, PixelFormat, const std::vector<uint8_t>&,
                                        const std::map<int, AtlasRect>&) { ++delivered; },
                           std::nullopt);
        while (delivered < n) maker.Update();
    }
}
// One request shows the delay of a single atlas, twenty show how a batch gets through. Real time
// is needed because the work is done off the main thread.
BENCHMARK(BM_AtlasRequests)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Returns the shortest of reps runs, since disturbances from the rest of the system mostly add
// time. The start value of 1e9 seconds gives way to the first run.
template <typename F>
double BestSeconds(F&& f, int reps) {
    double best = 1e9;
    for (int i = 0; i < reps; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The comparison below does its own timing and does not use the library's results, so it is
    // printed even when a filter skipped the benchmarks. Sample is then built here.
    const auto& c = Sample();
    int64_t frameArea = 0;
    int minW = 1 << 30, minH = 1 << 30, maxW = 0, maxH = 0;
    for (const Bmp* b : c.frames) {
        frameArea += static_cast<int64_t>(b->dataWidth) * b->dataHeight;
        minW = std::min(minW, b->dataWidth), maxW = std::max(maxW, b->dataWidth);
        minH = std::min(minH, b->dataHeight), maxH = std::max(maxH, b->dataHeight);
    }
    std::printf("frames: %zu, stored sizes %d..%d x %d..%d\n", c.frames.size(), minW, maxW, minH, maxH);
    double ratios[std::size(kCounts)] = {};
    for (std::size_t k = 0; k < std::size(kCounts); ++k) {
        const auto frames = Repeated(kCounts[k]);
        double area = 0;
        for (const Bmp* b : frames) area += static_cast<double>(b->dataWidth) * b->dataHeight;
        int ow = 0, oh = 0, sw = 0, sh = 0;
        // These untimed calls supply the sizes and fit flags for the report, and also warm up both
        // packers before the timed runs.
        const bool oursFit = PackOurs(frames, ow, oh);
        const bool peerFit = PackSkyline(frames, sw, sh);
        const double ours = BestSeconds([&] { PackOurs(frames, ow, oh); }, 9);
        const double peer = BestSeconds([&] { PackSkyline(frames, sw, sh); }, 9);
        // Occupancy is the frames' area over the atlas area: 450,000 pixels in 1024 x 512 give
        // 0.858.
        std::printf("%zu frames: ours %d x %d%s, occupancy %.3f, best %.3f ms; skyline %d x %d%s, occupancy %.3f, best %.3f ms\n",
                    frames.size(), ow, oh, oursFit ? "" : " (no fit)", area / (static_cast<double>(ow) * oh), ours * 1e3,
                    sw, sh, peerFit ? "" : " (no fit)", area / (static_cast<double>(sw) * sh), peer * 1e3);
        // Below 1 means our packer was faster: 0.8 ms against 1.0 ms gives 0.800.
        ratios[k] = ours / peer;
    }
    std::printf("packing time ratio (ours / stb_rect_pack skyline) at");
    for (std::size_t k = 0; k < std::size(kCounts); ++k)
        std::printf(" %d: %.3f%s", kCounts[k], ratios[k], k + 1 < std::size(kCounts) ? "," : "\n");
    return 0;
}
