// One frame of a scroll view holding 1,000 image children (a column of
// 30 px rows), headless, no renderer:
//   ScrollFrame   the view coasts by inertia: bounds, deceleration, the
//                 content moved, the value-changed notification raised
//   PlainMove     the peer: the same scene and frame, the content moved by
//                 hand by the same step, no scroll view at work
// Prints, last, ScrollFrame / PlainMove (the scroll view's share of a frame).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/widgets/ScrollRect.h"

using namespace engine;

namespace {

constexpr int kChildren = 1000;
constexpr float kRow = 30;
constexpr double kStep = 1.0 / 60;

struct Scene {
    std::unique_ptr<Engine> engine;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    int notifications = 0;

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
        for (int i = 0; i < kChildren; ++i) {
            auto* item = GameObject::Create("Item" + std::to_string(i), true);
            item->transform()->SetParent(content->transform(), false);
            auto* rt = item->rectTransform();
            rt->SetAnchorMin({0, 1});
            rt->SetAnchorMax({1, 1});
            rt->SetPivot({0.5f, 1});
            rt->SetSizeDelta({0, kRow - 2});
            rt->SetAnchoredPosition({0, -kRow * static_cast<float>(i)});
            item->AddComponent<Image>();
        }
        scroll->SetContent(content);
        scroll->onValueChanged().AddListener([this](Vector2) { ++notifications; });
        engine->RunFrames(2, kStep);  // first meshes built
    }
};

Scene* g_scene = nullptr;
Scene& scene() {
    if (!g_scene) g_scene = new Scene;
    return *g_scene;
}

void BM_ScrollFrame(benchmark::State& state) {
    Scene& s = scene();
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
    s.scroll->SetEnabled(false);
    for (auto _ : state) {
        Vector2 p = s.content->anchoredPosition();
        p.y = p.y > kRow * (kChildren - 40) ? 0 : p.y + static_cast<float>(600 * kStep);
        s.content->SetAnchoredPosition(p);
        s.engine->Frame(kStep);
    }
    s.scroll->SetEnabled(true);
}

BENCHMARK(BM_ScrollFrame);
BENCHMARK(BM_PlainMove);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double scroll = reporter.times["BM_ScrollFrame"], plain = reporter.times["BM_PlainMove"];
    if (plain > 0) std::printf("scroll view frame (1000 children) / plain content move: %.2fx\n", scroll / plain);
    delete g_scene;
    return 0;
}
