// A dynamic font: FreeType faces with a fallback chain, rasterising glyphs on
// request into one Alpha8 atlas texture that grows, and is rebuilt when full.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/text/FontAtlas.h"
#include "engine/text/FontFaces.h"
#include "engine/text/FontStyle.h"

namespace engine {

struct FontOptions {
    std::vector<FontFaceFiles> faces;  // primary first, then the fallbacks in order
    int atlasInitialSize = 256;
    int atlasMaxSize = 2048;

    // The default chain: DejaVu Sans, a Thai face, a CJK face (Debian paths).
    // Callers (the engine settings) replace or extend the list.
    static FontOptions Defaults();
};

// Main thread only. Texts keep a plain pointer to their font; the font must
// outlive them (listeners are removed by id).
class Font {
public:
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 512;  // larger sizes are clamped: they only cost atlas room

    using RebuiltListener = std::function<void(Font&)>;

    struct GlyphKey {
        char32_t ch = 0;
        int size = 0;
        FontStyle style = FontStyle::Normal;
    };
    // Atlas placement and metrics of one glyph, as the layout consumes them.
    struct Glyph {
        int advance = 0;
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        FontAtlas::Region region;
    };
    // A glyph as the layout places it: advance and box in pixels, and UVs at
    // the atlas's size when it was made. Box and UVs are each one 16-byte
    // block, in the order the layout's quad writer loads them.
    struct alignas(16) LayoutGlyph {
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        float u0 = 0, v1 = 0, u1 = 0, v0 = 0;
        float advance = 0;
    };
    // The glyphs of 0x20 to 0x7F at one size and style as the atlas holds them
    // now: the layout's warm path reads one entry per ASCII character instead
    // of a hashed look-up. Glyphs not in the atlas are all zero, without kPresent.
    struct AsciiGlyphs {
        static constexpr char32_t kFirst = 0x20, kEnd = 0x80;
        static constexpr std::uint8_t kPresent = 1, kNoAdvance = 2;  // bits of state
        std::array<LayoutGlyph, kEnd> glyphs{};
        std::array<std::uint8_t, kEnd> state{};
        std::uint64_t generation = 0, asciiAdded = 0;  // the font's state it was made at
    };

    // Null when not one face of the chain can be opened.
    static std::unique_ptr<Font> Load(const FontOptions& options);

    // The engine's default font: the default chain (FontOptions::Defaults,
    // or what SetDefaultOptions gave), loaded on first use and shared by
    // every text that was given no font. Null when no face of it opens.
    static std::shared_ptr<Font> Default();
    // Replaces the default chain; texts made afterwards use the new font.
    static void SetDefaultOptions(FontOptions options);
    // A font whose primary face is the file (or the bytes), with the
    // default chain behind it for the characters it lacks. A file or bytes
    // that no face can be opened from give the default font, with a warning.
    static std::shared_ptr<Font> FromFile(const std::string& path);
    static std::shared_ptr<Font> FromBytes(std::vector<std::uint8_t> bytes, const std::string& name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Puts every character of the UTF-8 text into the atlas at that size and
    // style. Growing or rebuilding the atlas notifies the rebuilt listeners
    // once, after the request.
    void RequestCharactersInTexture(std::string_view text, int size, FontStyle style = FontStyle::Normal);
    // Fills info for ch, requesting it first when missing. Characters no face
    // of the chain has get the primary face's missing-glyph box. False only
    // when the glyph cannot be had (rendering failed, or larger than the atlas).
    bool GetCharacterInfo(char32_t ch, CharacterInfo& info, int size, FontStyle style = FontStyle::Normal);
    // Whether some face of the chain maps the code point.
    bool HasCharacter(char32_t ch) const;
    FontLineMetrics GetLineMetrics(int size) {
        if (size == lastMetricsSize_) [[likely]] return lastMetrics_;
        return FindLineMetrics(size);
    }

    // Fast look-up for the layout: no rasterising, false when not in the atlas.
    bool TryGetGlyph(const GlyphKey& key, Glyph& out) const;
    // The ASCII table at that size and style, made or refreshed when glyphs
    // were added since. Valid until the next call or glyph request.
    const AsciiGlyphs& AsciiGlyphsAt(int size, FontStyle style) const {
        // Texts of one look follow each other: the last table is checked first.
        const AsciiGlyphs* last = lastAscii_;
        if (last != nullptr && lastAsciiSize_ == size && lastAsciiStyle_ == style && last->generation == generation_ &&
            last->asciiAdded == asciiAdded_) [[likely]] {
            return *last;
        }
        return FindAsciiGlyphs(size, style);
    }
    // The layout's form of a glyph, with the UV scale 1 / atlas size.
    static LayoutGlyph ToLayoutGlyph(const Glyph& g, float advance, float uScale, float vScale) {
        LayoutGlyph out;
        out.advance = advance;
        out.minX = static_cast<float>(g.minX);
        out.maxX = static_cast<float>(g.maxX);
        out.minY = static_cast<float>(g.minY);
        out.maxY = static_cast<float>(g.maxY);
        out.u0 = static_cast<float>(g.region.x) * uScale;
        out.u1 = static_cast<float>(g.region.x + g.region.width) * uScale;
        out.v0 = static_cast<float>(g.region.y) * vScale;
        out.v1 = static_cast<float>(g.region.y + g.region.height) * vScale;
        return out;
    }
    // Batch request with the rebuild rule: when the atlas is full at its
    // largest size it is cleared and this batch is rasterised again, so the
    // batch's glyphs are all present afterwards (as far as they fit).
    void RequestGlyphs(std::span<const GlyphKey> keys);

    const FontAtlas& texture() const { return atlas_; }
    // Bumped when the atlas grew or was rebuilt: every UV handed out before is stale.
    std::uint64_t generation() const { return generation_; }
    std::size_t glyphCount() const { return glyphs_.size(); }
    std::size_t faceCount() const { return faces_.entryCount(); }
    bool firstFaceOpened() const { return faces_.firstEntryOpened(); }

    int AddTextureRebuiltListener(RebuiltListener listener);
    void RemoveTextureRebuiltListener(int id);
    // The engine-wide notification (any font), as a text checker listens to it.
    static int AddGlobalTextureRebuiltListener(RebuiltListener listener);
    static void RemoveGlobalTextureRebuiltListener(int id);
    static void ResetGlobalListeners();  // for test fixtures

    static int ClampSize(int size) { return size < kMinSize ? kMinSize : (size > kMaxSize ? kMaxSize : size); }

private:
    explicit Font(const FontOptions& options);

    static std::uint64_t PackKey(const GlyphKey& key) {
        return static_cast<std::uint64_t>(key.ch & 0x1FFFFF) | (static_cast<std::uint64_t>(ClampSize(key.size)) << 21) |
               (static_cast<std::uint64_t>(key.style) << 40);
    }
    bool FindGlyph(std::uint64_t packed, Glyph& out) const;
    static int AsciiTableId(int size, FontStyle style) { return (ClampSize(size) << 2) | static_cast<int>(style); }
    const AsciiGlyphs& FindAsciiGlyphs(int size, FontStyle style) const;
    enum class AddResult { Added, Full, Failed };
    AddResult AddGlyph(const GlyphKey& key);
    void NotifyRebuilt();
    FontLineMetrics FindLineMetrics(int size);

    struct KeyHash {
        std::size_t operator()(std::uint64_t k) const {
            k ^= k >> 33;
            k *= 0xff51afd7ed558ccdULL;
            k ^= k >> 33;
            return static_cast<std::size_t>(k);
        }
    };

    // Direct-mapped cache in front of the map: the layout's warm path is one
    // look-up per character, and map nodes are scattered in memory.
    struct RecentSlot {
        std::uint64_t key = 0;  // 0 = empty: a packed key always has a size
        Glyph glyph;
    };
    static constexpr std::size_t kRecentSlots = 1024;
    // Sizes and styles with an ASCII table; more are dropped all at once
    // (best fit can try many sizes).
    static constexpr std::size_t kMaxAsciiTables = 32;

    FontFaces faces_;
    FontAtlas atlas_;
    std::unordered_map<std::uint64_t, Glyph, KeyHash> glyphs_;
    mutable std::vector<RecentSlot> recent_ = std::vector<RecentSlot>(kRecentSlots);
    std::unordered_map<int, FontLineMetrics> metrics_;
    mutable std::unordered_map<int, std::unique_ptr<AsciiGlyphs>> asciiTables_;
    std::uint64_t asciiAdded_ = 0;  // ASCII glyphs added: tables made before are stale
    mutable const AsciiGlyphs* lastAscii_ = nullptr;  // the table last handed out, and the size
    mutable int lastAsciiSize_ = -1;                  // (as asked, before clamping) and style it was asked for
    mutable FontStyle lastAsciiStyle_ = FontStyle::Normal;
    mutable int lastMetricsSize_ = -1;  // the line metrics last handed out
    mutable FontLineMetrics lastMetrics_;
    std::uint64_t generation_ = 1;
    std::vector<std::pair<int, RebuiltListener>> listeners_;
    int nextListenerId_ = 1;
};

// Inline: the layout asks once per character, nearly always a recent glyph.
inline bool Font::TryGetGlyph(const GlyphKey& key, Glyph& out) const {
    const std::uint64_t packed = PackKey(key);
    const RecentSlot& slot = recent_[KeyHash()(packed) & (kRecentSlots - 1)];
    if (slot.key == packed) [[likely]] {
        out = slot.glyph;
        return true;
    }
    return FindGlyph(packed, out);
}

}  // namespace engine
