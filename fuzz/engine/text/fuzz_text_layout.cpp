// Texts reach the layout from scripts, packs and other players (chat): any
// bytes, any markup. The first two bytes pick the layout settings; the rest
// is the text. The atlas is kept small so rebuilds happen often.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/text/TextGenerator.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Font* font = [] {
        FontOptions o = FontOptions::Defaults();
        o.atlasInitialSize = 64;
        o.atlasMaxSize = 256;
        return Font::Load(o).release();
    }();
    if (font == nullptr || size < 2) return 0;
    const std::uint8_t a = data[0], b = data[1];
    TextGenerationSettings s;
    s.font = font;
    s.fontSize = 4 + (a & 31);
    s.richText = (a & 32) != 0;
    s.horizontalOverflow = (a & 64) ? HorizontalWrapMode::Overflow : HorizontalWrapMode::Wrap;
    s.verticalOverflow = (a & 128) ? VerticalWrapMode::Overflow : VerticalWrapMode::Truncate;
    s.textAnchor = static_cast<Alignment>(b % 9);
    s.resizeTextForBestFit = (b & 16) != 0;
    s.resizeTextMinSize = 4;
    s.resizeTextMaxSize = 40;
    s.lineSpacing = (b & 32) ? 1.5f : 1.0f;
    s.generationExtents = {static_cast<float>((b >> 6) * 60), 80};
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    TextGenerator gen;
    gen.Populate(text, s);
    // Every quad must be complete and the per-character list bounded by the text.
    if (gen.vertexCount() % 4 != 0 || gen.characters().size() > text.size()) __builtin_trap();
    return 0;
}
