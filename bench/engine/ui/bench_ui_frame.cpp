// One UI frame of a canvas of 500 widgets (250 texts of 20 characters, 250
// images), headless on SDL's software renderer into a 1280 x 720 surface:
//   Rebuild        every graphic's mesh rebuilt (all dirty)
//   Render         draw list built and drawn, meshes unchanged
//   Frame          rebuild + render
//   RawGeometry    the peer: SDL_RenderGeometry of the same, prebuilt
//                  vertices and batches (clear included, as in Render)
// Prints, last, Frame / RawGeometry.
#include <benchmark/benchmark.h>

#include <SDL.h>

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
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/window/AppWindow.h"

using namespace engine;

namespace {

// Times different stretches of one UI pipeline: mark graphics dirty, update canvases, build the
// draw list, render it. All benchmarks share a single scene, built on first use and deleted at the
// end of main, so whatever one leaves behind is what the next starts from. The raw SDL peer
// replays a draw list that the engine itself built, which keeps geometry and batches equal. A
// small reporter stores the times by name for main's ratios.
constexpr int kWidgets = 500;

// `graphics` only borrows its pointers. The font is declared first and so destroyed last, after
// the engine whose texts point to it.
struct Scene {
    std::unique_ptr<Font> font = Font::Load(FontOptions::Defaults());
    std::unique_ptr<Engine> engine;
    std::unique_ptr<AppWindow> window;
    std::vector<Graphic*> graphics;

    Scene() {
        Settings s;
        s.Set("log.file", false);
        s.Set("log.console", false);
        engine = std::make_unique<Engine>(std::move(s), std::make_unique<ManualClock>());
        window = AppWindow::Open({"bench", 1280, 720, true});
        window->Attach(*engine);
        auto* root = GameObject::Create("Canvas", true);
        root->AddComponent<Canvas>();
        auto* tex = Texture2D::Create(64, 64, TextureFormat::RGBA32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) tex->SetPixel(x, y, Color(x / 64.0f, y / 64.0f, 0.5f, 1));
        tex->Apply();
        auto* sprite = Sprite::Create(tex, Rect(0, 0, 64, 64));
        static const char* words[] = {"sword", "of", "the", "north", "gold", "x12", "quest", "done", "hp", "mana"};
        // A fixed seed gives the same texts on every run. Words are picked from the bits above 16
        // because the low bits of such a generator repeat in short cycles.
        unsigned seed = 7;
        for (int i = 0; i < kWidgets; ++i) {
            auto* go = GameObject::Create("W" + std::to_string(i), true);
            go->transform()->SetParent(root->transform(), false);
            auto* rt = go->rectTransform();
            rt->SetAnchorMin({0, 0});
            rt->SetAnchorMax({0, 0});
            rt->SetPivot({0, 0});
            rt->SetSizeDelta({240, 28});
            // Columns hold 25 widgets and start 62 apart, wrapping at 1040 = 1280 - 240 so that a
            // full-width text still ends inside the surface: column 17 would start at 1054 and
            // wraps to 14. The last row starts at 672 and ends at 700, within 720. Texts are wider
            // than the column step, so neighbours overlap.
            rt->SetAnchoredPosition({static_cast<float>((i / 25) * 62 % 1040), static_cast<float>((i % 25) * 28)});
            if (i % 2 == 0) {
                std::string s;
                while (s.size() < 20) {
                    seed = seed * 1103515245u + 12345u;
                    if (!s.empty()) s += ' ';
                    s += words[(seed >> 16) % 10];
                }
                // The loop stops at 20 or more characters; the cut makes it exactly 20, often in
                // the middle of a word.
                s.resize(20);
                auto* text = go->AddComponent<Text>();
                text->SetFont(font.get());
                text->SetFontSize(18);
                text->SetAlignment(Alignment::CenterLeft);
                text->SetText(s);
                graphics.push_back(text);
            } else {
                rt->SetSizeDelta({40, 24});
                auto* image = go->AddComponent<Image>();
                image->SetSprite(sprite);
                graphics.push_back(image);
            }
        }
        engine->RunFrames(2, 1.0 / 30);  // warm atlas, uploads and buffers
    }
    ~Scene() {
        // The window was attached to the engine, so it goes first.
        window.reset();
        engine.reset();
    }
    void DirtyAll() {
        for (Graphic* g : graphics) g->SetVerticesDirty();
    }
};

Scene* g_scene = nullptr;
Scene& TheScene() {
    // Benchmarks call this before their timed loop, so building the scene and its warm-up frames
    // is not measured.
    if (!g_scene) g_scene = new Scene;
    return *g_scene;
}

void BM_Rebuild(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        // Marking is part of each iteration: without it, later updates would find no graphic
        // marked for rebuilding. Its own cost is included in the time.
        s.DirtyAll();
        UISystem::Get().UpdateCanvases();
    }
}

void BM_Render(benchmark::State& state) {
    Scene& s = TheScene();
    DrawList list;
    for (auto _ : state) {
        UISystem::Get().BuildDrawList(list);
        s.window->uiRenderer().RenderFrame(list);
    }
}

void BM_Frame(benchmark::State& state) {
    Scene& s = TheScene();
    DrawList list;
    for (auto _ : state) {
        // The order matters: the update must see the dirty marks, and the draw list must be built
        // from the updated meshes.
        s.DirtyAll();
        UISystem::Get().UpdateCanvases();
        UISystem::Get().BuildDrawList(list);
        s.window->uiRenderer().RenderFrame(list);
    }
}

void BM_RawGeometry(benchmark::State& state) {
    Scene& s = TheScene();
    DrawList list;
    UISystem::Get().BuildDrawList(list);
    s.window->uiRenderer().RenderFrame(list);  // textures uploaded
    // The same batches as plain SDL calls, on the textures already uploaded.
    std::vector<SDL_Texture*> textures;
    // Kept parallel to the batches, so textures[i] belongs to batches[i] and no lookup is timed.
    for (const DrawBatch& b : list.batches) textures.push_back(s.window->uiRenderer().SdlTextureFor(b.texture));
    SDL_Renderer* r = s.window->renderer();
    // The cast requires the engine's vertex to have exactly SDL_Vertex's layout. The pointer
    // borrows from `list`, which must not be rebuilt during the loop.
    const auto* verts = reinterpret_cast<const SDL_Vertex*>(list.vertices.data());
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (std::size_t i = 0; i < list.batches.size(); ++i) {
            const DrawBatch& b = list.batches[i];
            // The vertex pointer is moved to the batch's start, so indices count from there: with
            // firstVertex 400, index 0 means vertex 400 of the list.
            SDL_RenderGeometry(r, textures[i], verts + b.firstVertex, b.vertexCount, list.indices.data() + b.firstIndex,
                               b.indexCount);
        }
        // SDL may queue draw commands; flushing makes it carry them out inside the timed
        // iteration.
        SDL_RenderFlush(r);
    }
}

}  // namespace

// All four share one display unit, which the ratios depend on because the reporter stores times in
// that unit.
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGeometry)->Unit(benchmark::kMillisecond);

namespace {
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // A later run with the same name overwrites the earlier one, so with repetitions the last
        // one stays. Aggregates have a suffix in their name and get their own entries.
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double frame = reporter.times["BM_Frame"], render = reporter.times["BM_Render"];
    const double raw = reporter.times["BM_RawGeometry"];
    // Looking up a name that did not run inserts 0, so this check prevents a division by zero when
    // the peer was filtered out.
    if (raw > 0) {
        std::printf("steady frame (render only) / raw SDL_RenderGeometry: %.2fx\n", render / raw);
        std::printf("engine frame (rebuild + render) / raw SDL_RenderGeometry: %.2fx\n", frame / raw);
    }
    // Tears the scene down while main is still running; if no benchmark ran, the pointer is null
    // and this does nothing.
    delete g_scene;
    return 0;
}
