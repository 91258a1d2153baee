// What a batch of UI triangles samples: an engine texture, a font's glyph
// atlas, or nothing (plain vertex colours). Both kinds keep their rows
// bottom-up and their UV origin at the bottom-left.
#pragma once

#include <cstdint>

namespace engine {

class Texture2D;
class FontAtlas;

struct TextureSource {
    const Texture2D* texture = nullptr;
    const FontAtlas* atlas = nullptr;

    static TextureSource Of(const Texture2D* t) { return {t, nullptr}; }
    static TextureSource Of(const FontAtlas* a) { return {nullptr, a}; }
    bool empty() const { return !texture && !atlas; }
    const void* key() const { return texture ? static_cast<const void*>(texture) : static_cast<const void*>(atlas); }
    friend bool operator==(const TextureSource& a, const TextureSource& b) { return a.key() == b.key(); }
};

}  // namespace engine
