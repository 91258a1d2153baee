// Cost of one routine step on the scheduler: 10,000 live routines each
// waiting one frame, flat and with one level of nesting, against the same
// coroutines stepped directly by the engine's routine runner. The frame's
// other work (component updates, hooks) is in both figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/RunTimes.h"
#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "scheduler/Coroutines.h"

namespace {

constexpr int kRoutines = 10'000;


class Host final : public engine::Component {};

// Each resume does one increment and suspends again, which leaves little in the figure beyond the
// step itself. The counter is held by reference, so it must outlive every resume.
engine::Routine Forever(int& counter) {
    for (;;) {
        benchmark::DoNotOptimize(++counter);
        co_yield engine::NextFrame{};
    }
}

// Forever does not end, so this body stays at its single yield and the work of each frame is done
// by the inner routine.
engine::Routine Outer(int& counter) { co_yield Forever(counter); }

engine::Settings QuietSettings() {
    engine::Settings s;
    s.Set("paths.persistentData", (std::filesystem::temp_directory_path() / "orv-bench").string());
    s.Set("log.file", false);
    return s;
}

enum class Runner { Engine, Scheduler };

// The benchmark library may call this several times while it settles the iteration count, so each
// call builds its own engine and clears the scheduler before and after. Routines left over from an
// earlier call would make a frame step 20,000 instead of 10,000.
void Steps(benchmark::State& state, Runner runner, bool nested) {
    engine::Engine e(QuietSettings(), std::make_unique<engine::ManualClock>());
    orv::Coroutines::ResetForTests();
    // Created for both runners, though only the engine's uses it, so that the frames compared hold
    // the same objects.
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    int counter = 0;
    for (int i = 0; i < kRoutines; ++i) {
        engine::Routine r = nested ? Outer(counter) : Forever(counter);
        if (runner == Runner::Engine) host->StartRoutine(std::move(r));
        else orv::Coroutines::Start(std::move(r));
    }
    e.RunFrames(3, 0.016);  // past the first steps and the nested routines' start
    for (auto _ : state) e.Frame(0.016);
    // One iteration is one frame and counts as 10,000 items, so the reported items per second are
    // routine steps per second.
    state.SetItemsProcessed(state.iterations() * kRoutines);
    orv::Coroutines::ResetForTests();
}

void BM_EngineFlat(benchmark::State& s) { Steps(s, Runner::Engine, false); }
void BM_SchedulerFlat(benchmark::State& s) { Steps(s, Runner::Scheduler, false); }
void BM_EngineNested(benchmark::State& s) { Steps(s, Runner::Engine, true); }
void BM_SchedulerNested(benchmark::State& s) { Steps(s, Runner::Scheduler, true); }

BENCHMARK(BM_EngineFlat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SchedulerFlat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineNested)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SchedulerNested)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    bench_support::RunTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    // A frame of 1,200,000 ns comes out as 120 ns per step. The names passed in must match the
    // registered functions.
    auto perStep = [&](const char* name) { return times.Ns(name) / kRoutines; };  // one frame steps every routine
    const double engineFlat = perStep("BM_EngineFlat"), schedFlat = perStep("BM_SchedulerFlat");
    const double engineNested = perStep("BM_EngineNested"), schedNested = perStep("BM_SchedulerNested");
    std::printf("step, flat:   scheduler %.2f ns, engine runner %.2f ns\n", schedFlat, engineFlat);
    std::printf("step, nested: scheduler %.2f ns, engine runner %.2f ns\n", schedNested, engineNested);
    // Scheduler time over engine time, so a value above 1 means the scheduler's step costs more.
    std::printf("ratio vs engine runner: flat %.3fx, nested %.3fx\n", bench_support::RunTimes::Ratio(schedFlat, engineFlat),
                bench_support::RunTimes::Ratio(schedNested, engineNested));
    return 0;
}
