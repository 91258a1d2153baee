// The FreeType side of a font: the faces of the fallback chain and glyph
// rasterisation with synthesised bold and oblique styles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/FontStyle.h"

namespace engine {

// One entry of a font's fallback chain: the regular file and, optionally, the
// files of its styled faces. A style without a file is synthesised from the
// nearest face (emboldened and/or slanted outlines).
struct FontFaceFiles {
    std::string regular;
    std::string bold;
    std::string italic;
    std::string boldItalic;
    int faceIndex = 0;  // face inside a collection (.ttc)
    // When set, the regular face is read from these bytes (a font out of a
    // bundle or resource) and `regular` only names it in log lines.
    std::shared_ptr<const std::vector<std::uint8_t>> regularBytes = nullptr;
};

// Pixel metrics of one size, from the chain's primary face.
struct FontLineMetrics {
    int ascent = 0;      // above the baseline
    int descent = 0;     // below the baseline, positive
    int lineHeight = 0;  // baseline to baseline, gap included
};

// A rendered glyph: a top-down 8-bit coverage bitmap owned by FreeType, valid
// until the next Render call.
struct RenderedGlyph {
    int advance = 0;
    int left = 0, top = 0;  // bitmap origin relative to the pen: top is above the baseline
    int width = 0, rows = 0, pitch = 0;
    const std::uint8_t* topRow = nullptr;
};

class FontFaces {
public:
    // Opens every file that can be opened; the rest are logged and skipped.
    explicit FontFaces(const std::vector<FontFaceFiles>& chain);
    ~FontFaces();
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;

    bool empty() const;
    // Whether the chain's first entry could be opened (rather than skipped).
    bool firstEntryOpened() const;
    std::size_t entryCount() const;
    // First chain entry whose regular face maps the code point, or -1.
    int FindEntry(char32_t ch) const;
    // Renders ch from chain entry `entry` (its missing-glyph box when the face
    // lacks it). False when FreeType fails; the reason is logged.
    bool Render(int entry, char32_t ch, int size, FontStyle style, RenderedGlyph& out);
    FontLineMetrics LineMetrics(int size);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
