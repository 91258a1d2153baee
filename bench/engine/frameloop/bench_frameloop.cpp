// Cost of one frame: 10,000 components with an update, and 100,000 routines
// each waiting one frame, against the floor of a plain loop calling a virtual
// function through a vector of pointers to as many heap objects. The floor's
// objects are made behind a factory whose result the compiler cannot see
// through, and the file is built without devirtualisation, so each floor
// iteration is a real indirect call (as each component update is).
//
// Memory layout does not decide the ratios: a routine step costs the same
// per routine at 1,000 routines (frames and list in L1) as at 100,000, and
// the floor costs the same with its 10,000 objects packed as with each one
// 512 bytes apart (as components are, among their objects). Both rows are
// bound by the instructions per item. On a shared machine their times swing
// with load on the neighbouring cores within one run (the steps more than the
// floor), so each benchmark runs 7 times in random order by default and the
// ratios are of medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/DefaultRepetitions.h"
#include "common/RunTimes.h"
#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace {

constexpr int kComponents = 10'000;
constexpr int kRoutines = 100'000;

struct Base {
    virtual ~Base() = default;
    virtual void Tick() = 0;
};
struct Leaf : Base {
    int n = 0;
    void Tick() override { benchmark::DoNotOptimize(++n); }
};

// Hides the dynamic type from the timed loop.
[[gnu::noinline]] Base* MakeLeaf() {
    Base* made = new Leaf;
    benchmark::DoNotOptimize(made);
    return made;
}

class Ticker final : public engine::Component {
public:
    int n = 0;

protected:
    void Update() override { benchmark::DoNotOptimize(++n); }
};

class Host final : public engine::Component {};

engine::Routine Forever(int& counter) {
    for (;;) {
        benchmark::DoNotOptimize(++counter);
        co_yield engine::NextFrame{};
    }
}

engine::Settings QuietSettings() {
    engine::Settings s;
    s.Set("paths.persistentData", (std::filesystem::temp_directory_path() / "orv-bench").string());
    s.Set("log.file", false);
    return s;
}

void Record(benchmark::State& state, int items) { state.SetItemsProcessed(state.iterations() * items); }

void BM_FloorVirtualCalls(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Base>> owned;
    std::vector<Base*> list;
    for (int i = 0; i < count; ++i) {
        owned.emplace_back(MakeLeaf());
        list.push_back(owned.back().get());
    }
    for (auto _ : state)
        for (Base* b : list) b->Tick();
    Record(state, count);
}

void BM_ComponentUpdates(benchmark::State& state) {
    engine::Engine e(QuietSettings(), std::make_unique<engine::ManualClock>());
    for (int i = 0; i < kComponents; ++i) engine::GameObject::Create("t")->AddComponent<Ticker>();
    e.RunFrames(2, 0.016);  // Start, and drop the transforms' defaults from the lists
    for (auto _ : state) e.Frame(0.016);
    Record(state, kComponents);
}

void BM_RoutineSteps(benchmark::State& state) {
    engine::Engine e(QuietSettings(), std::make_unique<engine::ManualClock>());
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    int counter = 0;
    for (int i = 0; i < kRoutines; ++i) host->StartRoutine(Forever(counter));
    e.RunFrames(1, 0.016);
    for (auto _ : state) e.Frame(0.016);
    Record(state, kRoutines);
}

BENCHMARK(BM_FloorVirtualCalls)->Arg(kComponents)->Arg(kRoutines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComponentUpdates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutineSteps)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetConsole(false);
    bench_support::DefaultRepetitions args(argc, argv);
    benchmark::Initialize(args.argc(), args.argv());
    bench_support::RunTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    const double floor10k = times.Ns("BM_FloorVirtualCalls/10000") / kComponents;
    const double floor100k = times.Ns("BM_FloorVirtualCalls/100000") / kRoutines;
    const double update = times.Ns("BM_ComponentUpdates") / kComponents;
    const double step = times.Ns("BM_RoutineSteps") / kRoutines;
    std::printf("component update: %.3f ns, virtual-call floor %.3f ns\n", update, floor10k);
    std::printf("routine step:     %.3f ns, virtual-call floor %.3f ns\n", step, floor100k);
    std::printf("ratio vs floor: component update %.3fx, routine step %.3fx\n",
                bench_support::RunTimes::Ratio(update, floor10k), bench_support::RunTimes::Ratio(step, floor100k));
    return 0;
}
