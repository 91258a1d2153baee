// A recycling list of 100,000 records (30 px rows, a 400 x 600 view: 22
// pooled items with a text each) coasting by inertia for 1,000 headless
// frames per iteration, its Lua onItemChange setting the item's text:
//   ListFrames   the scroll view and the list at work: bounds, inertia, the
//                value change, the list's re-layout and its Lua calls
//   PlainFrames  the peer: a twin scroll view without the list coasting
//                from the same speed, and a plain native loop positioning
//                its items and calling the same Lua function with the same
//                records in the same frames
// Before the runs one pass checks that no frame calls the script for more
// items than changed cell, and prints callbacks per frame; last it prints
// the list's cost per frame against the peer's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "common/RunTimes.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "luabind/State.h"
#include "ui/ScrollWidgets_lua.h"
#include "ui/UIScrollContent.h"

namespace engine {
void RegisterEngineClasses(luabind::State& lua);
void RegisterUIClasses(luabind::State& lua);
}  // namespace engine

using namespace engine;

namespace {

constexpr int kRecords = 100000;
constexpr int kFrames = 1000;
constexpr float kRow = 30;
constexpr double kStep = 1.0 / 60;
constexpr float kStartSpeed = 6000;  // px/s, slowing to about 1,000 over the run

constexpr const char* kScript = R"(
    names = {}
    for k = 1, 100 do names[k] = 'Record ' .. k end
    texts = {}
    function OnPool(items)
        for k, rt in ipairs(items) do texts[k] = rt.gameObject:GetComponent('Text') end
    end
    function OnItem(d, i)
        texts[i + 1].text = names[d % 100 + 1]
        return true
    end
)";

struct Call {
    int data, item;
};

struct Scene {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Font> font;
    luabind::State lua;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    orv::UIScrollContent* list = nullptr;
    ScrollRect* twinScroll = nullptr;
    RectTransform* twinContent = nullptr;
    std::vector<RectTransform*> twinItems;
    luabind::LuaFunction onItem;
    std::vector<RectTransform*> items;
    // Recorded path of one run: content y and the script calls of each frame.
    std::vector<float> path;
    std::vector<std::vector<Call>> frameCalls;
    std::vector<Call>* recording = nullptr;
    long calls = 0;

    Scene() {
        Settings s;
        s.Set("log.file", false);
        s.Set("log.console", false);
        s.Set("screen.width", 1280);
        s.Set("screen.height", 720);
        engine = std::make_unique<Engine>(std::move(s), std::make_unique<ManualClock>());
        font = Font::Load(FontOptions::Defaults());
        RegisterEngineClasses(lua);
        RegisterUIClasses(lua);
        orv::RegisterScrollWidgets(lua);
        lua.DoString(kScript);
        onItem = lua.GetFunction("OnItem");

        auto* root = GameObject::Create("Canvas", true);
        root->AddComponent<Canvas>();
        scroll = MakeView(root, content);
        twinScroll = MakeView(root, twinContent);
        // The twin's content is as long as the list's and its items have the same texts.
        twinContent->SetSizeDelta({400, kRow * kRecords});
        twinScroll->SetContent(twinContent);
        for (int k = 0; k < 22; ++k) {
            auto* go = GameObject::Create("Row", true);
            go->transform()->SetParent(twinContent, false);
            go->rectTransform()->SetSizeDelta({400, kRow});
            auto* text = go->AddComponent<Text>();
            text->SetFont(font.get());
            text->SetFontSize(16);
            twinItems.push_back(go->rectTransform());
        }
        twinScroll->SetEnabled(false);
        auto* c = content->gameObject();
        auto* item = GameObject::Create("ScrollItem", true);
        item->transform()->SetParent(content, false);
        item->rectTransform()->SetSizeDelta({400, kRow});
        list = c->AddComponent<orv::UIScrollContent>();
        list->spacing = {400, kRow};
        // Copies of the template get their own text before the script sees them.
        list->onInitialize = [this](const std::vector<RectTransform*>& pool) {
            for (RectTransform* rt : pool) {
                Text* text = rt->gameObject()->GetComponent<Text>();
                if (!text) text = rt->gameObject()->AddComponent<Text>();
                text->SetFont(font.get());
                text->SetFontSize(16);
            }
            items = pool;
            lua.GetFunction("OnPool").Call(pool);
        };
        lua.SetGlobal("list", list);
        lua.DoString("list.onItemChange = OnItem");
        // Count (and, while recording, keep) the calls that reach the script.
        auto scriptCall = list->onItemChange;
        list->onItemChange = [this, scriptCall](int d, int i) {
            ++calls;
            if (recording) recording->push_back({d, i});
            return scriptCall(d, i);
        };
        list->Initialize(kRecords);
        list->Reset(kRecords);
        engine->RunFrames(2, kStep);
    }

    static ScrollRect* MakeView(GameObject* root, RectTransform*& contentOut) {
        auto* view = GameObject::Create("View", true);
        view->transform()->SetParent(root->transform(), false);
        view->rectTransform()->SetSizeDelta({400, 600});
        view->AddComponent<Image>();
        auto* scroller = view->AddComponent<ScrollRect>();
        scroller->horizontal = false;
        scroller->movementType = ScrollRect::MovementType::Clamped;
        scroller->decelerationRate = 0.9f;
        auto* c = GameObject::Create("Content", true);
        c->transform()->SetParent(view->transform(), false);
        contentOut = c->rectTransform();
        contentOut->SetAnchorMin({0, 1});
        contentOut->SetAnchorMax({0, 1});
        contentOut->SetPivot({0, 1});
        return scroller;
    }

    void StartRun() {
        content->SetAnchoredPosition({0, 0});
        scroll->SetVelocity({0, kStartSpeed});
    }

    // One untimed run: records the path and checks callbacks against the
    // items that changed cell in each frame.
    bool Record(long& maxPerFrame, long& overLimitFrames) {
        StartRun();
        path.clear();
        frameCalls.assign(kFrames, {});
        maxPerFrame = overLimitFrames = 0;
        std::vector<Vector2> before(items.size());
        for (int f = 0; f < kFrames; ++f) {
            for (std::size_t k = 0; k < items.size(); ++k) before[k] = items[k]->anchoredPosition();
            recording = &frameCalls[static_cast<std::size_t>(f)];
            engine->Frame(kStep);
            recording = nullptr;
            long moved = 0;
            for (std::size_t k = 0; k < items.size(); ++k) moved += !(items[k]->anchoredPosition() == before[k]);
            const long n = static_cast<long>(frameCalls[static_cast<std::size_t>(f)].size());
            maxPerFrame = std::max(maxPerFrame, n);
            overLimitFrames += n > moved;
            path.push_back(content->anchoredPosition().y);
        }
        return scroll->velocity().y > 0;  // still coasting at the end
    }
};

Scene* g_scene = nullptr;
Scene& scene() {
    if (!g_scene) g_scene = new Scene;
    return *g_scene;
}

void BM_ListFrames(benchmark::State& state) {
    Scene& s = scene();
    s.scroll->SetEnabled(true);
    const long callsBefore = s.calls;
    for (auto _ : state) {
        s.StartRun();
        for (int f = 0; f < kFrames; ++f) s.engine->Frame(kStep);
    }
    state.counters["calls/frame"] = static_cast<double>(s.calls - callsBefore) /
                                    static_cast<double>(state.iterations() * kFrames);
}

void BM_PlainFrames(benchmark::State& state) {
    Scene& s = scene();
    s.scroll->SetEnabled(false);  // the list stays idle
    s.twinScroll->SetEnabled(true);
    const float x = s.list->itemStartPosition.x, y0 = s.list->itemStartPosition.y;
    long calls = 0;
    float drift = 0;
    for (auto _ : state) {
        s.twinContent->SetAnchoredPosition({0, 0});
        s.twinScroll->SetVelocity({0, kStartSpeed});
        for (int f = 0; f < kFrames; ++f) {
            for (const Call& c : s.frameCalls[static_cast<std::size_t>(f)]) {
                RectTransform* item = s.twinItems[static_cast<std::size_t>(c.item)];
                item->gameObject()->SetActive(s.onItem.Invoke<bool>(c.data, c.item));
                item->SetAnchoredPosition({x, y0 - kRow * static_cast<float>(c.data)});
                ++calls;
            }
            s.engine->Frame(kStep);
        }
        drift = std::max(drift, std::fabs(s.twinContent->anchoredPosition().y - s.path.back()));
    }
    s.twinScroll->SetEnabled(false);
    s.scroll->SetEnabled(true);
    if (drift > 1) state.SkipWithError("the twin view did not follow the list's path");
    state.counters["calls/frame"] = static_cast<double>(calls) / static_cast<double>(state.iterations() * kFrames);
}

BENCHMARK(BM_ListFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Scene& s = scene();
    long maxPerFrame = 0, overLimit = 0;
    s.Record(maxPerFrame, overLimit);  // from the end of a run, as every timed run starts
    const long before = s.calls;
    const bool coasting = s.Record(maxPerFrame, overLimit);
    std::printf("pool %d items; one run of %d frames: %ld script calls (%.2f per frame, at most %ld), "
                "%ld frames with more calls than items that changed cell; still coasting at the end: %s\n",
                s.list->poolSize(), kFrames, s.calls - before,
                static_cast<double>(s.calls - before) / kFrames, maxPerFrame, overLimit, coasting ? "yes" : "no");
    bench_support::RunTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double list = times.Ns("BM_ListFrames"), plain = times.Ns("BM_PlainFrames");
    std::printf("list frame %.2f us, plain loop frame %.2f us\n", list / kFrames / 1000, plain / kFrames / 1000);
    std::printf("recycling list frame / plain positioning loop: %.2fx\n", bench_support::RunTimes::Ratio(list, plain));
    delete g_scene;
    return overLimit == 0 ? 0 : 1;
}
