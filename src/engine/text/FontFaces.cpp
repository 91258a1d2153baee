/*
 * Opens a fallback chain of font files through FreeType and turns single characters into 8-bit
 * coverage bitmaps. The constructor keeps one group of four face slots for each chain entry whose
 * regular face opens, in chain order, and FindEntry searches those groups to give the entry number
 * that Render takes. Render and LineMetrics share the faces and the size last set on them, so both
 * go through SetSize before reading anything that depends on size. If FreeType fails to start, no
 * group exists and the lookups report nothing found.
 */
#include "engine/text/FontFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>

namespace engine {
namespace {

// A plain handle that is copied freely and closes nothing itself; the FontFaces destructor closes
// it.
struct Face {
    FT_Face face = nullptr;
    int pixelSize = 0;  // size last set on the face, to skip redundant FT_Set_Pixel_Sizes
};

// FreeType gives these values in 1/64 pixel. Here 64 gives 1 and 65 gives 2, while RoundPixels
// turns 95 into 1 and 96 into 2.
int CeilPixels(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }
int RoundPixels(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

}  // namespace

struct FontFaces::Impl {
    FT_Library library = nullptr;
    // faces[entry][style index]; index 0 (regular) is always open.
    std::vector<std::array<Face, 4>> entries;
    // Memory faces read their bytes for as long as they are open.
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> buffers;
    bool firstOpened = false;

    FT_Face Open(const std::string& path, int index,
                 const std::shared_ptr<const std::vector<std::uint8_t>>& bytes = nullptr) {
        if (path.empty() && !bytes) return nullptr;
        FT_Face face = nullptr;
        FT_Error err = 0;
        if (bytes) {
            err = bytes->empty() ? FT_Err_Invalid_Stream_Operation
                                 : FT_New_Memory_Face(library, bytes->data(), static_cast<FT_Long>(bytes->size()),
                                                      index, &face);
            if (err == 0) buffers.push_back(bytes);
        } else {
            err = FT_New_Face(library, path.c_str(), index, &face);
        }
        if (err != 0) {
            spdlog::warn("Font face \"{}\" could not be opened (FreeType error {})", path, err);
            return nullptr;
        }
        // Styles are synthesised by changing outlines, which a bitmap-only face does not have.
        if (!FT_IS_SCALABLE(face)) {
            spdlog::warn("Font face \"{}\" is not scalable; skipped", path);
            FT_Done_Face(face);
            return nullptr;
        }
        return face;
    }

    // The size is recorded only after FreeType accepts it, so a failed call is tried again next
    // time.
    bool SetSize(Face& f, int size) {
        if (f.pixelSize == size) return true;
        if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(size)) != 0) return false;
        f.pixelSize = size;
        return true;
    }
};

FontFaces::FontFaces(const std::vector<FontFaceFiles>& chain) : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        spdlog::error("FreeType could not be initialised");
        impl_->library = nullptr;
        return;
    }
    for (const FontFaceFiles& files : chain) {
        std::array<Face, 4> faces{};
        faces[0].face = impl_->Open(files.regular, files.faceIndex, files.regularBytes);
        if (faces[0].face == nullptr) continue;
        // Compared by address, so the loop variable must stay a reference. entries[0] cannot
        // answer this, since it holds a later chain entry when the first was skipped.
        if (&files == &chain.front()) impl_->firstOpened = true;
        // An empty path gives null without a log line, and Render treats a null slot as a style to
        // synthesise.
        faces[1].face = impl_->Open(files.bold, files.faceIndex);
        faces[2].face = impl_->Open(files.italic, files.faceIndex);
        faces[3].face = impl_->Open(files.boldItalic, files.faceIndex);
        impl_->entries.push_back(faces);
    }
}

FontFaces::~FontFaces() {
    // Faces go before the library that made them. The memory buffers outlive both, because impl_
    // is destroyed after this body.
    for (auto& faces : impl_->entries) {
        for (Face& f : faces) {
            if (f.face != nullptr) FT_Done_Face(f.face);
        }
    }
    if (impl_->library != nullptr) FT_Done_FreeType(impl_->library);
}

bool FontFaces::empty() const { return impl_->entries.empty(); }
bool FontFaces::firstEntryOpened() const { return impl_->firstOpened; }
std::size_t FontFaces::entryCount() const { return impl_->entries.size(); }

int FontFaces::FindEntry(char32_t ch) const {
    for (std::size_t i = 0; i < impl_->entries.size(); ++i) {
        // Glyph index 0 means the face has no glyph for the character.
        if (FT_Get_Char_Index(impl_->entries[i][0].face, static_cast<FT_ULong>(ch)) != 0) return static_cast<int>(i);
    }
    return -1;
}

bool FontFaces::Render(int entry, char32_t ch, int size, FontStyle style, RenderedGlyph& out) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= impl_->entries.size()) return false;
    auto& faces = impl_->entries[static_cast<std::size_t>(entry)];
    const int wanted = static_cast<int>(style);
    // Prefer the exact styled face; otherwise start from the face that has part
    // of the style and synthesise the rest.
    int pick = 0;
    if (faces[wanted].face != nullptr) {
        pick = wanted;
    } else if (wanted == 3 && faces[1].face != nullptr) {
        pick = 1;
    } else if (wanted == 3 && faces[2].face != nullptr) {
        pick = 2;
    }
    Face& f = faces[pick];
    // The bits of pick match the style bits, so only what the chosen face lacks is added. Bold
    // italic with just a bold file gives pick 1: no emboldening, only the slant.
    const bool synthBold = IsBold(style) && !(pick & 1);
    const bool synthItalic = IsItalic(style) && !(pick & 2);
    if (!impl_->SetSize(f, size)) {
        spdlog::warn("Font size {} could not be set", size);
        return false;
    }
    // Embedded bitmaps are refused so that the slot holds an outline for the steps below. Loading
    // also overwrites the face's slot, which ends the life of the bitmap handed out before.
    FT_Error err = FT_Load_Char(f.face, static_cast<FT_ULong>(ch), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
    if (err != 0) {
        spdlog::warn("Glyph U+{:04X} could not be loaded (FreeType error {})", static_cast<unsigned>(ch), err);
        return false;
    }
    FT_GlyphSlot slot = f.face->glyph;
    // Both changes act on the outline and must come before rendering. Emboldening can also widen
    // the advance, which is therefore read afterwards.
    if (synthBold) FT_GlyphSlot_Embolden(slot);
    if (synthItalic) FT_GlyphSlot_Oblique(slot);
    err = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
    if (err != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        spdlog::warn("Glyph U+{:04X} could not be rendered (FreeType error {})", static_cast<unsigned>(ch), err);
        return false;
    }
    const FT_Bitmap& bm = slot->bitmap;
    out.advance = RoundPixels(slot->advance.x);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bm.width);
    out.rows = static_cast<int>(bm.rows);
    out.pitch = bm.pitch;
    // A negative pitch means the buffer starts with the bottom row.
    out.topRow = bm.pitch >= 0 ? bm.buffer : bm.buffer + static_cast<std::ptrdiff_t>(out.rows - 1) * -bm.pitch;
    // A blank glyph such as a space still succeeds and carries its advance, so callers must check
    // topRow before copying.
    if (out.width == 0 || out.rows == 0) out.topRow = nullptr;
    return true;
}

// Measures the first entry that opened, and returns all zeros when there is none or the size is
// refused.
FontLineMetrics FontFaces::LineMetrics(int size) {
    FontLineMetrics m;
    if (impl_->entries.empty()) return m;
    Face& f = impl_->entries[0][0];
    if (!impl_->SetSize(f, size)) return m;
    const FT_Size_Metrics& sm = f.face->size->metrics;
    m.ascent = CeilPixels(sm.ascender);
    // FreeType's descender is normally negative below the baseline, so -200 becomes 200 and rounds
    // up to 4 pixels.
    m.descent = CeilPixels(-sm.descender);
    // Rounding up can make ascent plus descent exceed the font's own height: 13 and 4 with a
    // height of 16 give 17, so lines do not overlap.
    m.lineHeight = std::max(RoundPixels(sm.height), m.ascent + m.descent);
    return m;
}

}  // namespace engine
