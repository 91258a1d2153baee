// A chat panel's frame: 200 lines of about 80 characters, each with 2 links
// and 3 pictures, given a new text and rebuilt every frame (markup, layout,
// link rectangles and underlines, placeholder collapse), against the same
// lines as plain engine texts without markup. The ratio is printed last.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/RunTimes.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Settings.h"
#include "engine/Transform.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/RichTextMarkup.h"
#include "ui/UIText.h"

using namespace engine;

namespace {

constexpr int kLines = 200;

std::string RichLine(int i, int variant) {
    const std::string n = std::to_string(i + variant);
    return "<color=#ffcc00>[World]</color> Knight" + n + ": sell <url=item:" + n + ">Iron Sword</url> " +
           "<quad a=ui s=gold size=20 h=20 c=1 o=2 /> 120 or <url=item:9" + n + ">Helm</url> " +
           "<quad a=ui s=gem size=20 h=20 c=1 o=2 /> now <quad a=ui s=coin size=20 h=20 c=3 o=2 /> pm me";
}

Font& SharedFont() {
    static std::unique_ptr<Font> font = Font::Load(FontOptions::Defaults());
    return *font;
}

struct Scene {
    std::unique_ptr<Engine> engine;
    std::vector<Text*> texts;
    std::vector<std::string> lines[2];

    explicit Scene(bool rich) {
        Settings s;
        s.Set("log.file", false);
        s.Set("log.console", false);
        engine = std::make_unique<Engine>(std::move(s), std::make_unique<ManualClock>());
        auto* root = GameObject::Create("Canvas", true);
        root->AddComponent<Canvas>();
        for (int i = 0; i < kLines; ++i) {
            auto* go = GameObject::Create("Line", true);
            go->transform()->SetParent(root->transform(), false);
            go->rectTransform()->SetSizeDelta({900, 24});
            Text* t = rich ? go->AddComponent<orv::UIText>() : go->AddComponent<Text>();
            t->SetFont(&SharedFont());
            t->SetFontSize(18);
            texts.push_back(t);
            for (int v = 0; v < 2; ++v) {
                std::string line = RichLine(i, v);
                // The plain lines are what the rich ones show: link tags
                // replaced, picture tags kept as the layout's quads.
                lines[v].push_back(rich ? line : orv::RichTextMarkup::Parse(line).text);
            }
        }
    }
    void Frame(int frame) {
        const auto& set = lines[frame & 1];
        for (int i = 0; i < kLines; ++i) {
            texts[i]->SetText(set[i]);
            texts[i]->Rebuild();
        }
    }
};

void Run(benchmark::State& state, bool rich) {
    Scene scene(rich);
    scene.Frame(0);
    scene.Frame(1);  // warm the glyph atlas
    int frame = 0;
    for (auto _ : state) {
        scene.Frame(frame++);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_PlainTextLines(benchmark::State& state) { Run(state, false); }
void BM_RichTextLines(benchmark::State& state) { Run(state, true); }

// The markup reader alone (links and pictures found and measured), for the breakdown.
void BM_MarkupOnly(benchmark::State& state) {
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) lines.push_back(RichLine(i, 0));
    for (auto _ : state) {
        for (const auto& line : lines) benchmark::DoNotOptimize(orv::RichTextMarkup::Parse(line));
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_MarkupOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTextLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RichTextLines)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RunTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double plain = times.Ns("BM_PlainTextLines"), rich = times.Ns("BM_RichTextLines");
    std::printf("rich text line %.1f ns vs plain text line %.1f ns\n", rich / kLines, plain / kLines);
    std::printf("ratio rich/plain: %.3f (aim <= 2)\n", bench_support::RunTimes::Ratio(rich, plain));
    benchmark::Shutdown();
    return 0;
}
