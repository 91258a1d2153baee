// One frame of tweens and layout: 200 running tweens (positions, scales,
// floats) and a scroll content of 1,000 children laid out by a vertical or a
// grid layout. Closes with the cost of one tween update against two plain
// loops that compute the same eased interpolations: one writing arrays, and
// the floor, writing the same values through the same setters (transform
// positions and scales, and the floats) that the tweens write. The floats
// are float fields written in place, as the floor writes them; a second
// scene writes them through setter functions (std::function) instead.
#include <benchmark/benchmark.h>

#include "common/DefaultRepetitions.h"
#include "common/RunTimes.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Settings.h"
#include "engine/layout/GridLayoutGroup.h"
#include "engine/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/layout/LayoutElement.h"
#include "engine/layout/LayoutQueue.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Builds a fresh scene in each benchmark, times only the loop over its state, and leaves main to
// turn the collected times into costs per item. The tween scene and the transform floor split
// their items by i % 3 and take durations from i % 7, so the same index stands for the same work
// in both. The layout benchmarks share one content builder instead. Main finds results by
// benchmark name as a string, so a renamed benchmark must be renamed there too, or its time reads
// as 0.
constexpr int kTweens = 200;
constexpr int kChildren = 1000;

std::unique_ptr<Engine> MakeEngine() {
    Settings s;
    s.Set("log.file", false);
    return std::make_unique<Engine>(std::move(s), std::make_unique<ManualClock>());
}

// The engine is the first member, so it exists before the constructor body creates objects and
// tweens through static calls that take no engine.
struct TweenScene {
    std::unique_ptr<Engine> engine = MakeEngine();
    // The tweens keep raw pointers into this vector, so it must not be resized after construction.
    // 200 / 3 + 1 gives 67 slots; the last float tween is i = 197, which uses slot 65.
    std::vector<float> floats = std::vector<float>(kTweens / 3 + 1);
    explicit TweenScene(bool setters = false) {
        for (int i = 0; i < kTweens; ++i) {
            Transform* t = GameObject::Create("t")->transform();
            // Durations run from 1.0 to 1.6 in seven steps, so the tweens reach their ends on
            // different frames rather than all at once.
            float d = 1.0f + static_cast<float>(i % 7) * 0.1f;
            Tween* tw = nullptr;
            // The split is 67 moves, 67 scales and 66 floats. Any change to it must be repeated in
            // BM_PlainTransformWrites, or the floor no longer does the same work.
            if (i % 3 == 0) tw = TweenLocalMove(t, {10, 5, 0}, d);
            else if (i % 3 == 1) tw = TweenScale(t, 2.0f, d);
            else {
                float* f = &floats[static_cast<std::size_t>(i / 3)];
                // The lambdas capture the pointer by value, so they stay usable after this loop
                // pass ends; both variants write the same slot.
                tw = setters ? Tweens::To([f] { return *f; }, [f](float v) { *f = v; }, 1.0f, d)
                             : Tweens::To(f, 1.0f, d);
            }
            // Endless loops keep all 200 tweens running, which the division by kTweens relies on:
            // at 0.016 a step, a single 1.6 pass would be over after about 100 iterations. Yoyo
            // matches the floor's `back` flag.
            tw->SetLoops(-1, LoopType::Yoyo);
        }
    }
};

// Steps the manager directly instead of running an engine frame, so nothing else a frame does
// enters the time. The scene is a local and must outlive the loop.
void BM_TweenUpdates(benchmark::State& state) {
    TweenScene scene;
    TweenManager& m = Tweens::Manager();
    for (auto _ : state) m.Step(0.016f, 0.016f);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdates);

void BM_TweenUpdatesWithSetters(benchmark::State& state) {
    TweenScene scene(true);
    TweenManager& m = Tweens::Manager();
    for (auto _ : state) m.Step(0.016f, 0.016f);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdatesWithSetters);

// The same work without the tween machinery: eased lerps written to arrays.
void BM_PlainInterpolation(benchmark::State& state) {
    // Every item is a full Vector3 here, including those that are single floats in the tween
    // scene, and the motion restarts at its start instead of turning back.
    std::vector<Vector3> starts(kTweens), ends(kTweens, Vector3(10, 5, 0)), out(kTweens);
    std::vector<float> durations(kTweens), elapsed(kTweens);
    for (int i = 0; i < kTweens; ++i) durations[static_cast<std::size_t>(i)] = 1.0f + static_cast<float>(i % 7) * 0.1f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < starts.size(); ++i) {
            elapsed[i] += 0.016f;
            // Subtracting the duration carries the overshoot into the next pass: with duration
            // 1.0, about 1.008 becomes 0.008. One subtraction is enough because a step is far
            // shorter than the shortest duration, so the ratio passed to the ease stays within 0
            // to 1.
            if (elapsed[i] > durations[i]) elapsed[i] -= durations[i];
            float e = EvaluateEase(Ease::OutQuad, elapsed[i] / durations[i]);
            out[i] = starts[i] + (ends[i] - starts[i]) * e;
        }
        // Makes the array's address and contents observable; without this pair the compiler could
        // drop writes that nothing reads.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_PlainInterpolation);

// The floor: the same scene's objects, the same eased yoyo interpolation, the
// values written through the same setters; no tween machinery.
void BM_PlainTransformWrites(benchmark::State& state) {
    auto engine = MakeEngine();
    // Exactly one of the two pointers is set, and a non-null `value` marks a float item.
    struct Item {
        Transform* transform = nullptr;
        float* value = nullptr;
        Vector3 start, end;
        float duration = 1, elapsed = 0;
        bool back = false;
    };
    std::vector<float> floats(kTweens / 3 + 1);
    std::vector<Item> items(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        Item& it = items[static_cast<std::size_t>(i)];
        it.duration = 1.0f + static_cast<float>(i % 7) * 0.1f;
        if (i % 3 == 2) {
            it.value = &floats[static_cast<std::size_t>(i / 3)];
            // A float travels in x; y and z are interpolated too, then discarded.
            it.end = Vector3(1, 0, 0);
        } else {
            it.transform = GameObject::Create("t")->transform();
            it.start = i % 3 == 0 ? it.transform->localPosition() : it.transform->localScale();
            it.end = i % 3 == 0 ? Vector3(10, 5, 0) : Vector3(2, 2, 2);
        }
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            it.elapsed += 0.016f;
            if (it.elapsed > it.duration) {
                it.elapsed -= it.duration;
                it.back = !it.back;
            }
            const float k = EvaluateEase(Ease::OutQuad, it.elapsed / it.duration);
            // The way back mirrors the eased value, not the time. Halfway through a pass OutQuad
            // gives k = 0.75, so a value going from 0 to 10 is at 7.5 on the way out and at 2.5 on
            // the way back.
            const float e = it.back ? 1 - k : k;
            const Vector3 v = it.start + (it.end - it.start) * e;
            // Floats are taken first, so the i % 3 test only has to tell moves (0) from scales
            // (1).
            if (it.value) *it.value = v.x;
            else if (i % 3 == 0) it.transform->SetLocalPosition(v);
            else it.transform->SetLocalScale(v);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(floats.data());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_PlainTransformWrites);

// Needs a live engine, like every GameObject made here. The grid's four columns of 90 fit the
// width of 400 and give 250 rows; the vertical list needs 1,000 x 40 plus 999 gaps of 2, or 41,998
// before any padding.
RectTransform* MakeContent(bool grid) {
    GameObject* root = GameObject::Create("content", true);
    RectTransform* content = root->rectTransform();
    content->SetPivot({0, 1});
    content->SetSizeDelta({400, 800});
    if (grid) {
        auto* g = root->AddComponent<GridLayoutGroup>();
        g->SetCellSize({90, 40});
        g->SetConstraint(GridLayoutGroup::Constraint::ColumnCount);
        g->SetConstraintCount(4);
    } else {
        root->AddComponent<VerticalLayoutGroup>()->SetSpacing(2);
    }
    for (int i = 0; i < kChildren; ++i) {
        GameObject* c = GameObject::Create("item", true);
        c->transform()->SetParent(content, false);
        // Grid cells have a fixed size, so only the vertical layout needs a preferred height from
        // each child.
        if (!grid) c->AddComponent<LayoutElement>()->SetPreferredHeight(40);
    }
    return content;
}

// Calls the rebuild directly, without a frame. The argument becomes part of the name, so main
// reads "/0" for vertical and "/1" for grid.
void BM_LayoutRebuild(benchmark::State& state) {
    auto engine = MakeEngine();
    RectTransform* content = MakeContent(state.range(0) != 0);
    for (auto _ : state) LayoutQueue::RebuildNow(content);
    state.SetItemsProcessed(state.iterations() * kChildren);
    state.SetLabel(state.range(0) ? "grid" : "vertical");
}
BENCHMARK(BM_LayoutRebuild)->Arg(0)->Arg(1);

// A whole engine frame: 200 tweens stepping and the 1,000-child grid re-laid out.
void BM_Frame(benchmark::State& state) {
    TweenScene scene;
    RectTransform* content = MakeContent(true);
    for (auto _ : state) {
        // Marked again before each frame, so that every iteration has a layout to redo.
        LayoutQueue::MarkForRebuild(content);
        scene.engine->RunFrames(1, 0.016);
    }
}
BENCHMARK(BM_Frame);

}  // namespace

int main(int argc, char** argv) {
    Debug::SetConsole(false);
    // Must stay alive while the benchmark library uses the argument strings it owns.
    bench_support::DefaultRepetitions args(argc, argv);
    benchmark::Initialize(args.argc(), args.argv());
    bench_support::RunTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    // Times are per iteration, and one iteration handles all kTweens items, hence the division. A
    // benchmark excluded by a filter gives 0, and Ratio then returns 0 instead of dividing by it.
    const double tween = times.Ns("BM_TweenUpdates") / kTweens, plain = times.Ns("BM_PlainInterpolation") / kTweens;
    const double floor = times.Ns("BM_PlainTransformWrites") / kTweens;
    const double setters = times.Ns("BM_TweenUpdatesWithSetters") / kTweens;
    std::printf("layout per child: vertical %.1f ns, grid %.1f ns; whole frame %.1f us\n",
                times.Ns("BM_LayoutRebuild/0") / kChildren, times.Ns("BM_LayoutRebuild/1") / kChildren,
                times.Ns("BM_Frame") / 1000.0);
    std::printf("tween update %.2f ns, interpolation into arrays %.2f ns, same writes through the setters %.2f ns\n",
                tween, plain, floor);
    std::printf("tween update with float setters %.2f ns: %.3fx the floor\n", setters,
                bench_support::RunTimes::Ratio(setters, floor));
    std::printf("tween update / interpolation into arrays: %.3fx\n", bench_support::RunTimes::Ratio(tween, plain));
    std::printf("tween update / floor writing the same transforms: %.3fx\n", bench_support::RunTimes::Ratio(tween, floor));
    return 0;
}
