// A frame's text layout: 500 texts of 20 characters with a warm atlas,
// against the floor of the same output without layout: looking each
// character up in a plain precomputed glyph array, writing its 4 vertices and
// its cursor entry (the layout's per-character output). The program checks
// that floor and layout wrote as many vertices and entries.
#include <benchmark/benchmark.h>

#include "common/DefaultRepetitions.h"
#include "common/RunTimes.h"

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/text/TextGenerator.h"

using namespace engine;

namespace {

constexpr int kTexts = 500;

// Vertices and cursor entries each benchmark wrote in its last frame.
struct Written {
    std::size_t vertices = 0, characters = 0;
};
std::map<std::string, Written>& WrittenBy() {
    static std::map<std::string, Written> written;
    return written;
}

std::vector<std::string> MakeTexts(bool rich) {
    static const char* words[] = {"sword", "of", "the", "north", "gold", "x12", "quest", "done", "hp", "mana"};
    std::vector<std::string> texts;
    unsigned seed = 7;
    for (int t = 0; t < kTexts; ++t) {
        std::string s;
        while (s.size() < 20) {
            seed = seed * 1103515245u + 12345u;
            if (!s.empty()) s += ' ';
            s += words[(seed >> 16) % 10];
        }
        s.resize(20);
        texts.push_back(rich ? "<color=#ffcc00>" + s.substr(0, 10) + "</color>" + s.substr(10) : s);
    }
    return texts;
}

Font& SharedFont() {
    static std::unique_ptr<Font> font = Font::Load(FontOptions::Defaults());
    return *font;
}

TextGenerationSettings Settings() {
    TextGenerationSettings s;
    s.font = &SharedFont();
    s.fontSize = 20;
    s.generationExtents = {300, 40};
    s.textAnchor = Alignment::CenterLeft;
    return s;
}

void LayoutFrame(benchmark::State& state, bool rich) {
    const auto texts = MakeTexts(rich);
    const auto settings = Settings();
    std::vector<TextGenerator> generators(kTexts);
    for (int t = 0; t < kTexts; ++t) generators[t].Populate(texts[t], settings);  // warm atlas and buffers
    for (auto _ : state) {
        for (int t = 0; t < kTexts; ++t) {
            generators[t].Populate(texts[t], settings);
            benchmark::DoNotOptimize(generators[t].verts().data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTexts * 20);
    Written& w = WrittenBy()[rich ? "rich" : "layout"];
    w = {};
    for (const TextGenerator& g : generators) {
        w.vertices += g.verts().size();
        w.characters += g.characters().size();
    }
}

void BM_TextGeneratorFrame(benchmark::State& state) { LayoutFrame(state, false); }
void BM_TextGeneratorRichFrame(benchmark::State& state) { LayoutFrame(state, true); }

// The floors' glyph array: the printable ASCII glyphs of the benchmark's
// font at its size, made before timing.
struct FloorGlyph {
    float minX, maxX, minY, maxY, advance;
    Vector2 uv0, uv1;
};
std::array<FloorGlyph, 128> FloorGlyphTable() {
    std::array<FloorGlyph, 128> table{};
    for (int c = 32; c < 128; ++c) {
        CharacterInfo info;
        SharedFont().GetCharacterInfo(static_cast<char32_t>(c), info, 20);
        table[c] = {float(info.minX), float(info.maxX), float(info.minY), float(info.maxY), float(info.advance),
                    info.uvBottomLeft, info.uvTopRight};
    }
    return table;
}

// The floor, the layout's whole output without layout: per character one
// array look-up, four vertex writes when visible, and its cursor entry;
// written in place like the layout's output (sized once, then stored through
// a pointer).
void BM_GlyphArrayFloorFrame(benchmark::State& state) {
    const auto texts = MakeTexts(false);
    const std::array<FloorGlyph, 128> table = FloorGlyphTable();
    std::vector<std::vector<UIVertex>> meshes(kTexts);
    std::vector<std::vector<UICharInfo>> chars(kTexts);
    const Color32 color(255, 255, 255, 255);
    for (auto _ : state) {
        for (int t = 0; t < kTexts; ++t) {
            const std::string& text = texts[t];
            std::size_t visible = 0;
            for (unsigned char ch : text) visible += ch != ' ';
            auto& mesh = meshes[t];
            mesh.resize(visible * 4);
            UIVertex* out = mesh.data();
            chars[t].resize(text.size());
            UICharInfo* entry = chars[t].data();
            float x = 0;
            for (unsigned char ch : text) {
                const FloorGlyph& g = table[ch & 127];
                if (ch != ' ') {
                    out[0] = {{x + g.minX, g.maxY, 0}, color, {g.uv0.x, g.uv1.y}};
                    out[1] = {{x + g.maxX, g.maxY, 0}, color, g.uv1};
                    out[2] = {{x + g.maxX, g.minY, 0}, color, {g.uv1.x, g.uv0.y}};
                    out[3] = {{x + g.minX, g.minY, 0}, color, g.uv0};
                    out += 4;
                }
                *entry++ = {{x, 0}, g.advance};
                x += g.advance;
            }
            benchmark::DoNotOptimize(mesh.data());
            benchmark::DoNotOptimize(chars[t].data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTexts * 20);
    Written& w = WrittenBy()["floor"];
    w = {};
    for (const auto& m : meshes) w.vertices += m.size();
    for (const auto& c : chars) w.characters += c.size();
}

// The earlier floor, kept for comparison with older figures: vertices only,
// appended one by one.
void BM_GlyphArrayPushBackFrame(benchmark::State& state) {
    const auto texts = MakeTexts(false);
    const std::array<FloorGlyph, 128> table = FloorGlyphTable();
    std::vector<std::vector<UIVertex>> meshes(kTexts);
    for (auto& m : meshes) m.reserve(80);
    const Color32 color(255, 255, 255, 255);
    for (auto _ : state) {
        for (int t = 0; t < kTexts; ++t) {
            auto& mesh = meshes[t];
            mesh.clear();
            float x = 0;
            for (unsigned char ch : texts[t]) {
                const FloorGlyph& g = table[ch & 127];
                if (ch != ' ') {
                    mesh.push_back({{x + g.minX, g.maxY, 0}, color, {g.uv0.x, g.uv1.y}});
                    mesh.push_back({{x + g.maxX, g.maxY, 0}, color, g.uv1});
                    mesh.push_back({{x + g.maxX, g.minY, 0}, color, {g.uv1.x, g.uv0.y}});
                    mesh.push_back({{x + g.minX, g.minY, 0}, color, g.uv0});
                }
                x += g.advance;
            }
            benchmark::DoNotOptimize(mesh.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTexts * 20);
    Written& w = WrittenBy()["push back"];
    w = {};
    for (const auto& m : meshes) w.vertices += m.size();
}

BENCHMARK(BM_GlyphArrayPushBackFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlyphArrayFloorFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextGeneratorFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextGeneratorRichFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::DefaultRepetitions args(argc, argv);  // 7 interleaved repetitions unless told otherwise
    benchmark::Initialize(args.argc(), args.argv());
    bench_support::RunTimes times;  // medians of the repetitions
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    const double floor = times.Ns("BM_GlyphArrayFloorFrame");
    const double pushBack = times.Ns("BM_GlyphArrayPushBackFrame");
    const double layout = times.Ns("BM_TextGeneratorFrame"), rich = times.Ns("BM_TextGeneratorRichFrame");
    // Like for like: the floor writes what the layout writes (the rich texts'
    // tags add cursor entries, not vertices).
    auto& written = WrittenBy();
    if (written.count("floor") && written.count("layout") && written.count("rich")) {
        const Written &f = written["floor"], &l = written["layout"], &r = written["rich"];
        const std::size_t pushed = written.count("push back") ? written["push back"].vertices : l.vertices;
        if (f.vertices != l.vertices || f.characters != l.characters || r.vertices != l.vertices ||
            pushed != l.vertices) {
            std::printf("floor and layout wrote different output: floor %zu vertices, %zu entries; layout %zu, %zu; "
                        "rich %zu vertices\n",
                        f.vertices, f.characters, l.vertices, l.characters, r.vertices);
            return 1;
        }
    }
    if (pushBack > 0 && layout > 0 && rich > 0) {
        std::printf("(earlier floor, vertices appended one by one: layout %.3fx, rich-text layout %.3fx)\n",
                    layout / pushBack, rich / pushBack);
    }
    if (floor > 0) {
        if (rich > 0) std::printf("rich-text layout / glyph-array floor: %.3fx\n", rich / floor);
        if (layout > 0) std::printf("layout / glyph-array floor: %.3fx\n", layout / floor);
    }
    return 0;
}
