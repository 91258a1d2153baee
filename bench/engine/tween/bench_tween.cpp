// One frame of tweens and layout: 200 running tweens (positions, scales,
// floats) and a scroll content of 1,000 children laid out by a vertical or a
// grid layout. Closes with the cost of one tween update against a plain loop
// that computes the same eased interpolations.
#include <benchmark/benchmark.h>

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

constexpr int kTweens = 200;
constexpr int kChildren = 1000;
std::map<std::string, double> perItemNs;

std::unique_ptr<Engine> MakeEngine() {
    Settings s;
    s.Set("log.file", false);
    return std::make_unique<Engine>(std::move(s), std::make_unique<ManualClock>());
}

struct TweenScene {
    std::unique_ptr<Engine> engine = MakeEngine();
    std::vector<float> floats = std::vector<float>(kTweens / 3 + 1);
    TweenScene() {
        for (int i = 0; i < kTweens; ++i) {
            Transform* t = GameObject::Create("t")->transform();
            float d = 1.0f + static_cast<float>(i % 7) * 0.1f;
            Tween* tw = nullptr;
            if (i % 3 == 0) tw = TweenLocalMove(t, {10, 5, 0}, d);
            else if (i % 3 == 1) tw = TweenScale(t, 2.0f, d);
            else {
                float* f = &floats[static_cast<std::size_t>(i / 3)];
                tw = Tweens::To([f] { return *f; }, [f](float v) { *f = v; }, 1.0f, d);
            }
            tw->SetLoops(-1, LoopType::Yoyo);
        }
    }
};

void BM_TweenUpdates(benchmark::State& state) {
    TweenScene scene;
    TweenManager& m = Tweens::Manager();
    for (auto _ : state) m.Step(0.016f, 0.016f);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdates);

// The same work without the tween machinery: eased lerps written to arrays.
void BM_PlainInterpolation(benchmark::State& state) {
    std::vector<Vector3> starts(kTweens), ends(kTweens, Vector3(10, 5, 0)), out(kTweens);
    std::vector<float> durations(kTweens), elapsed(kTweens);
    for (int i = 0; i < kTweens; ++i) durations[static_cast<std::size_t>(i)] = 1.0f + static_cast<float>(i % 7) * 0.1f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < starts.size(); ++i) {
            elapsed[i] += 0.016f;
            if (elapsed[i] > durations[i]) elapsed[i] -= durations[i];
            float e = EvaluateEase(Ease::OutQuad, elapsed[i] / durations[i]);
            out[i] = starts[i] + (ends[i] - starts[i]) * e;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_PlainInterpolation);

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
        if (!grid) c->AddComponent<LayoutElement>()->SetPreferredHeight(40);
    }
    return content;
}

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
        LayoutQueue::MarkForRebuild(content);
        scene.engine->RunFrames(1, 0.016);
    }
}
BENCHMARK(BM_Frame);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            std::string name = run.benchmark_name();
            double items = name.find("Layout") != std::string::npos ? kChildren
                           : name.find("Frame") != std::string::npos ? 1
                                                                      : kTweens;
            perItemNs[name] = run.GetAdjustedRealTime() / items;  // ns per item (time unit ns)
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    Debug::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double tween = perItemNs["BM_TweenUpdates"], plain = perItemNs["BM_PlainInterpolation"];
    std::printf("layout per child: vertical %.1f ns, grid %.1f ns; whole frame %.1f us\n",
                perItemNs["BM_LayoutRebuild/0"], perItemNs["BM_LayoutRebuild/1"], perItemNs["BM_Frame"] / 1000.0);
    std::printf("tween update %.2f ns, plain interpolation %.2f ns: ratio %.2fx\n", tween, plain,
                plain > 0 ? tween / plain : 0.0);
    return 0;
}
