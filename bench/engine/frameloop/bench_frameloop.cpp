// Cost of one frame: 10,000 components with an update, and 100,000 routines
// each waiting one frame, against the floor of a plain loop calling a virtual
// function through a vector of pointers to as many heap objects.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace {

constexpr int kComponents = 10'000;
constexpr int kRoutines = 100'000;

std::map<std::string, double> perItemNs;  // filled by the reporter

struct Base {
    virtual ~Base() = default;
    virtual void Tick() = 0;
};
struct Leaf final : Base {
    int n = 0;
    void Tick() override { benchmark::DoNotOptimize(++n); }
};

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
        owned.push_back(std::make_unique<Leaf>());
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

// Collects nanoseconds per item of each run (the last repetition, or the
// median when repeated) for the closing ratio lines.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations == 0) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            double ns = run.GetAdjustedRealTime() * 1000.0;  // per iteration, in microseconds -> ns
            std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            int items = name.find("Routine") != std::string::npos ? kRoutines
                        : name.find(std::to_string(kRoutines)) != std::string::npos ? kRoutines
                                                                                     : kComponents;
            perItemNs[name] = ns / items;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto get = [](const std::string& name) {
        auto it = perItemNs.find(name);
        return it == perItemNs.end() ? 0.0 : it->second;
    };
    double floor10k = get("BM_FloorVirtualCalls/10000");
    double floor100k = get("BM_FloorVirtualCalls/100000");
    double update = get("BM_ComponentUpdates");
    double step = get("BM_RoutineSteps");
    std::printf("component update: %.2f ns, floor %.2f ns\n", update, floor10k);
    std::printf("routine step:     %.2f ns, floor %.2f ns\n", step, floor100k);
    std::printf("ratio vs floor: component update %.2fx, routine step %.2fx\n", floor10k > 0 ? update / floor10k : 0.0,
                floor100k > 0 ? step / floor100k : 0.0);
    return 0;
}
