// One frame of a scroll view holding 1,000 image children (28 px rows laid
// out by a vertical layout group), headless, no renderer:
//   ScrollFrame        the view coasts by inertia: bounds, deceleration, the
//                      content moved, the value-changed notification raised
//   PlainMove          the peer: the same scene and frame, the content moved
//                      by hand by the same step, no scroll view at work
//   FrameWithTweens    a whole engine frame (RunFrames under a manual clock)
//                      of the coasting view while 200 looping tweens run on
//                      its children (local moves, scales, floats)
//   FrameWithoutTweens the same frame with no tween alive
//   PlainInterpolation the peer of one tween update: the same out-quad
//                      interpolations (same from/to values and durations)
//                      computed in a loop into plain arrays
// Prints the scroll view's share of a frame, then, last, the cost of one
// tween update ((with - without) / 200) against one plain interpolation.
#include <benchmark/benchmark.h>

#include "common/RunTimes.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/widgets/ScrollRect.h"

using namespace engine;

namespace {

constexpr int kChildren = 1000;
constexpr float kRow = 30;
constexpr double kStep = 1.0 / 60;
constexpr int kTweens = 200;
constexpr int kTweenStride = kChildren / kTweens;  // every fifth row is animated

// What one tween animates; the plain loop computes the same values.
enum class TweenKind { LocalMove, Scale, Float };
struct TweenPlan {
    TweenKind kind;
    Transform* target;
    Vector3 from, to;  // floats use x
    float duration;
};

struct Scene {
    std::unique_ptr<Engine> engine;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    int notifications = 0;
    std::vector<TweenPlan> plans;
    std::vector<float> floats = std::vector<float>(kTweens);  // written by the float tweens

    Scene() {
        Settings s;
        s.Set("log.file", false);
        s.Set("log.console", false);
        s.Set("screen.width", 1280);
        s.Set("screen.height", 720);
        engine = std::make_unique<Engine>(std::move(s), std::make_unique<ManualClock>());
        auto* root = GameObject::Create("Canvas", true);
        root->AddComponent<Canvas>();
        auto* view = GameObject::Create("View", true);
        view->transform()->SetParent(root->transform(), false);
        view->rectTransform()->SetSizeDelta({400, 600});
        view->AddComponent<Image>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        scroll->decelerationRate = 1;  // coast at a steady speed for the whole run
        auto* c = GameObject::Create("Content", true);
        c->transform()->SetParent(view->transform(), false);
        content = c->rectTransform();
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, kRow * kChildren});
        content->SetAnchoredPosition({0, 0});
        auto* column = c->AddComponent<VerticalLayoutGroup>();
        column->SetSpacing(2);
        column->SetChildControlHeight(false);  // rows keep their 28 px
        column->SetChildForceExpandHeight(false);
        for (int i = 0; i < kChildren; ++i) {
            auto* item = GameObject::Create("Item" + std::to_string(i), true);
            item->transform()->SetParent(content->transform(), false);
            auto* rt = item->rectTransform();
            rt->SetAnchorMin({0, 1});
            rt->SetAnchorMax({1, 1});
            rt->SetPivot({0.5f, 1});
            rt->SetSizeDelta({0, kRow - 2});
            item->AddComponent<Image>();
        }
        scroll->SetContent(content);
        scroll->onValueChanged().AddListener([this](Vector2) { ++notifications; });
        engine->RunFrames(2, kStep);  // laid out, first meshes built
        for (int i = 0; i < kTweens; ++i) {
            Transform* t = content->GetChild(i * kTweenStride);
            float d = 1.0f + static_cast<float>(i % 7) * 0.1f;
            if (i % 3 == 0) plans.push_back({TweenKind::LocalMove, t, t->localPosition(), t->localPosition() + Vector3(10, 5, 0), d});
            else if (i % 3 == 1) plans.push_back({TweenKind::Scale, t, Vector3::one(), Vector3(2, 2, 2), d});
            else plans.push_back({TweenKind::Float, t, Vector3(0, 0, 0), Vector3(1, 0, 0), d});
        }
    }

    // Back to the laid-out state with no tween alive (killed tweens are freed
    // by the next step).
    void StopTweens() {
        if (Tweens::Manager().ActiveCount() == 0) return;
        Tweens::KillAll();
        engine->RunFrames(1, kStep);
        for (const TweenPlan& p : plans) {
            if (p.kind == TweenKind::LocalMove) p.target->SetLocalPosition(p.from);
            if (p.kind == TweenKind::Scale) p.target->SetLocalScale(p.from);
        }
    }

    void StartTweens() {
        if (Tweens::Manager().ActiveCount() == kTweens) return;
        StopTweens();
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const TweenPlan& p = plans[i];
            Tween* tw = nullptr;
            if (p.kind == TweenKind::LocalMove) tw = TweenLocalMove(p.target, p.to, p.duration);
            else if (p.kind == TweenKind::Scale) tw = TweenScale(p.target, p.to, p.duration);
            else {
                float* f = &floats[i];
                tw = Tweens::To([f] { return *f; }, [f](float v) { *f = v; }, p.to.x, p.duration, p.target);
            }
            tw->SetEase(Ease::OutQuad)->SetLoops(-1, LoopType::Restart);
        }
        engine->RunFrames(1, kStep);  // new tweens start on the next step
    }

    // The view coasting down the column, wrapped before it runs out of rows.
    void CoastFrame() {
        if (content->anchoredPosition().y > kRow * (kChildren - 40)) content->SetAnchoredPosition({0, 0});
        scroll->SetVelocity({0, 600});
        engine->RunFrames(1, kStep);
    }
};

Scene* g_scene = nullptr;
Scene& scene() {
    if (!g_scene) g_scene = new Scene;
    return *g_scene;
}

void BM_ScrollFrame(benchmark::State& state) {
    Scene& s = scene();
    s.StopTweens();
    s.scroll->SetEnabled(true);
    for (auto _ : state) {
        if (s.content->anchoredPosition().y > kRow * (kChildren - 40)) s.content->SetAnchoredPosition({0, 0});
        s.scroll->SetVelocity({0, 600});
        s.engine->Frame(kStep);
    }
    benchmark::DoNotOptimize(s.notifications);
}

void BM_PlainMove(benchmark::State& state) {
    Scene& s = scene();
    s.StopTweens();
    s.scroll->SetEnabled(false);
    for (auto _ : state) {
        Vector2 p = s.content->anchoredPosition();
        p.y = p.y > kRow * (kChildren - 40) ? 0 : p.y + static_cast<float>(600 * kStep);
        s.content->SetAnchoredPosition(p);
        s.engine->Frame(kStep);
    }
    s.scroll->SetEnabled(true);
}

void BM_FrameWithTweens(benchmark::State& state) {
    Scene& s = scene();
    s.StartTweens();
    for (auto _ : state) s.CoastFrame();
    if (Tweens::Manager().PlayingCount() != kTweens) state.SkipWithError("tweens stopped running");
    benchmark::DoNotOptimize(s.floats.data());
}

void BM_FrameWithoutTweens(benchmark::State& state) {
    Scene& s = scene();
    s.StopTweens();
    for (auto _ : state) s.CoastFrame();
}

// The tweens' arithmetic alone: the same plans, eased by hand each frame
// (the elapsed time wraps like a restarting loop).
void BM_PlainInterpolation(benchmark::State& state) {
    const std::vector<TweenPlan>& plans = scene().plans;
    std::vector<Vector3> from, to, vecOut;
    std::vector<float> vecDuration, vecElapsed, floatFrom, floatTo, floatDuration, floatElapsed, floatOut;
    for (const TweenPlan& p : plans) {
        if (p.kind == TweenKind::Float) {
            floatFrom.push_back(p.from.x);
            floatTo.push_back(p.to.x);
            floatDuration.push_back(p.duration);
        } else {
            from.push_back(p.from);
            to.push_back(p.to);
            vecDuration.push_back(p.duration);
        }
    }
    vecElapsed.assign(from.size(), 0);
    vecOut.assign(from.size(), {});
    floatElapsed.assign(floatFrom.size(), 0);
    floatOut.assign(floatFrom.size(), 0);
    const float dt = static_cast<float>(kStep);
    for (auto _ : state) {
        for (std::size_t i = 0; i < from.size(); ++i) {
            vecElapsed[i] += dt;
            if (vecElapsed[i] > vecDuration[i]) vecElapsed[i] -= vecDuration[i];
            vecOut[i] = from[i] + (to[i] - from[i]) * EvaluateEase(Ease::OutQuad, vecElapsed[i] / vecDuration[i]);
        }
        for (std::size_t i = 0; i < floatFrom.size(); ++i) {
            floatElapsed[i] += dt;
            if (floatElapsed[i] > floatDuration[i]) floatElapsed[i] -= floatDuration[i];
            floatOut[i] = floatFrom[i] +
                          (floatTo[i] - floatFrom[i]) * EvaluateEase(Ease::OutQuad, floatElapsed[i] / floatDuration[i]);
        }
        benchmark::DoNotOptimize(vecOut.data());
        benchmark::DoNotOptimize(floatOut.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(plans.size()));
}

BENCHMARK(BM_ScrollFrame);
BENCHMARK(BM_PlainMove);
BENCHMARK(BM_FrameWithTweens);
BENCHMARK(BM_FrameWithoutTweens);
BENCHMARK(BM_PlainInterpolation);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RunTimes times;  // medians with --benchmark_repetitions
    benchmark::RunSpecifiedBenchmarks(&times);
    const double scroll = times.Ns("BM_ScrollFrame"), plain = times.Ns("BM_PlainMove");
    if (plain > 0) std::printf("scroll view frame (1000 children) / plain content move: %.3fx\n", scroll / plain);
    const double with = times.Ns("BM_FrameWithTweens"), without = times.Ns("BM_FrameWithoutTweens");
    const double perTween = (with - without) / kTweens, perPlain = times.Ns("BM_PlainInterpolation") / kTweens;
    std::printf("frame with %d tweens %.1f us, without %.1f us; tween update %.1f ns, plain interpolation %.2f ns\n",
                kTweens, with / 1000, without / 1000, perTween, perPlain);
    if (perPlain > 0) std::printf("tween update / plain loop: %.3fx\n", perTween / perPlain);
    delete g_scene;
    return 0;
}
