// Merging part pictures into one character picture.
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "rolepic/Jmp.h"

namespace orv {

namespace {

// Skin entries 48-61 and the eye run 208-223 come only from a body.
bool BodyOnlyEntry(int i) { return (i >= 48 && i <= 61) || (i >= 208 && i <= 223); }


// Where a part lands in the common frame: sx, sy is its data corner, nx, ny the corner of the
// united rectangle and nw that rectangle's row length. The part's first column in the united data
// is thus sx - nx.
struct Placement {
    int sx, sy, nx, ny, nw;
};

// Grows d's rectangle to the union of both after centring each in the common
// frame size; d's old rows move into the new buffer.
Placement Unite(Bmp& d, const Bmp& s) {
    // 64-bit throughout: sizes from malformed pictures must not overflow.
    const int64_t W = std::max(d.width, s.width), H = std::max(d.height, s.height);
    // The narrower frame is shifted by half the difference, the wider one stays. With d 100 wide
    // at offset 10 and s 60 wide at offset 5, dx stays 10 and sx becomes 5 + 20 = 25. If their
    // data are 30 and 20 wide, the union starts at 10 and is max(45, 40) - 10 = 35 wide.
    const int64_t dx = d.dataOffsetX + (d.width < s.width ? (W - d.width) / 2 : 0);
    const int64_t dy = d.dataOffsetY + (d.height < s.height ? (H - d.height) / 2 : 0);
    const int64_t sx = s.dataOffsetX + (s.width < d.width ? (W - s.width) / 2 : 0);
    const int64_t sy = s.dataOffsetY + (s.height < d.height ? (H - s.height) / 2 : 0);
    const int64_t nx = std::min(sx, dx), ny = std::min(sy, dy);
    const int64_t nw = std::max(sx + s.dataWidth, dx + d.dataWidth) - nx;
    const int64_t nh = std::max(sy + s.dataHeight, dy + d.dataHeight) - ny;
    const auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    // Tested before any field of d changes, so this throw leaves d as it was, and the pixel limit
    // also bounds the allocation below.
    if (nw < 0 || nh < 0 || nw * nh > MAX_FRAME_PIXELS || !fits(nx) || !fits(ny) || !fits(sx) || !fits(sy))
        throw std::length_error("combine: united frame of " + std::to_string(nw) + " x " + std::to_string(nh) +
                                " pixels is out of range");

    // The old rows are packed at the old width, which is needed to find them after the fields are
    // overwritten.
    const int oldWidth = d.dataWidth, oldHeight = d.dataHeight;
    d.width = static_cast<int32_t>(W);
    d.height = static_cast<int32_t>(H);
    d.dataOffsetX = static_cast<int32_t>(nx);
    d.dataOffsetY = static_cast<int32_t>(ny);
    d.dataWidth = static_cast<int32_t>(nw);
    d.dataHeight = static_cast<int32_t>(nh);

    const auto need = static_cast<size_t>(nw * nh);
    if (d.data.size() < need) {
        // Zero marks an empty pixel, the only kind a later shadow may fill.
        std::vector<uint8_t> grown(need, 0);
        if (!d.data.empty() && oldWidth > 0) {
            for (int r = 0; r < oldHeight; ++r) {
                const int64_t from = static_cast<int64_t>(r) * oldWidth;
                // Row r of d lands dy - ny rows down and dx - nx columns in. With shifts of 2 rows
                // and 3 columns and nw = 35, row 0 goes to 2 * 35 + 3 = 73.
                const int64_t to = (dy + r - ny) * nw + (dx - nx);
                if (from + oldWidth > static_cast<int64_t>(d.data.size()) || to < 0 ||
                    to + oldWidth > static_cast<int64_t>(grown.size()))
                    throw std::out_of_range("combine: frame rows outside the frame data");
                std::copy_n(d.data.begin() + from, oldWidth, grown.begin() + to);
            }
        }
        d.data = std::move(grown);
    }
    return {static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(nx), static_cast<int>(ny), static_cast<int>(nw)};
}

using ValueFlags = std::array<uint8_t, KelColor::COLOR_TABLE_SIZE>;

// dst[j] = src[j] where 16 <= src[j] <= 239, 16 bytes at a time (the
// compilers' vector extension: SSE or NEON, or plain code elsewhere).
void DrawMiddleValues(const uint8_t* src, uint8_t* dst, int64_t n) {
    using Lanes = uint8_t __attribute__((vector_size(16)));
    int64_t j = 0;
    for (; j + 16 <= n; j += 16) {
        Lanes v, t;
        // Copied through memcpy because a row can begin at any address, not just a multiple of 16.
        std::memcpy(&v, src + j, sizeof v);
        std::memcpy(&t, dst + j, sizeof t);
        // Unsigned wrap-around checks both bounds with one comparison: 16 gives 0 and 239 gives
        // 223, which pass, while 240 gives 224 and 15 wraps to 255, which fail.
        const Lanes drawn = reinterpret_cast<Lanes>((v - uint8_t{16}) < uint8_t{224});  // 0xFF where drawn
        t = (v & drawn) | (t & ~drawn);
        std::memcpy(dst + j, &t, sizeof t);
    }
    // Handles the last pixels, fewer than 16. The cast matters here: without it 15 - 16 would be
    // the int -1 and pass the test.
    for (; j < n; ++j)
        if (static_cast<uint8_t>(src[j] - 16) < 224) dst[j] = src[j];
}

// Draws s over d at the united placement: the first part copies every value,
// a shadow fills only pixels still 0, other parts draw only values 16-239.
// seen collects every source value of the rows drawn; which of them count as
// written is decided once per part (see Combine).
void CopyPixels(Bmp& d, const Bmp& s, const Placement& p, bool isFirstJmp, bool isShadow, ValueFlags& seen,
                ValueFlags& shadowUsed) {
    const int64_t w = s.dataWidth, h = s.dataHeight;
    // Indices of the part's top left and bottom right pixels in d. With sx - nx = 15, sy - ny = 2
    // and nw = 35, first is 85; a 20 x 3 part then ends at 85 + 19 + 70 = 174. Indices between
    // them only rise, so testing these two covers the whole part.
    const int64_t first = (static_cast<int64_t>(p.sx) - p.nx) + static_cast<int64_t>(p.nw) * (p.sy - p.ny);
    const int64_t last = first + (w - 1) + static_cast<int64_t>(p.nw) * (h - 1);
    if (static_cast<int64_t>(s.data.size()) < w * h)
        throw std::out_of_range("combine: frame data shorter than " + std::to_string(w) + " x " + std::to_string(h));
    if (first < 0 || last >= static_cast<int64_t>(d.data.size()) || w > p.nw)
        throw std::out_of_range("combine: frame pixels outside the united frame");
    for (int64_t i = 0; i < h; ++i) {
        const uint8_t* src = s.data.data() + i * w;
        uint8_t* dst = d.data.data() + first + i * p.nw;
        if (isFirstJmp) {
            // Every value is written (a shadow's rule then finds nothing to add).
            std::copy_n(src, w, dst);
            for (int64_t j = 0; j < w; ++j) seen[src[j]] = 1;
        } else if (isShadow) {
            for (int64_t j = 0; j < w; ++j) {
                // A shadow value of 0 on an empty pixel changes nothing visible but still marks
                // entry 0 as used.
                if (dst[j] == 0) {
                    dst[j] = src[j];
                    shadowUsed[src[j]] = 1;
                }
            }
        } else {
            DrawMiddleValues(src, dst, w);
            for (int64_t j = 0; j < w; ++j) seen[src[j]] = 1;
        }
    }
}

}  // namespace

// Draws one part over what c already holds, then takes over the colours of the values it used.
// Calls must run from the bottom part to the top one, as later parts overwrite earlier pixels. A
// null part returns false and changes nothing; a part without a frames table, or a shadow before c
// has any frames, throws.
bool Jmp::Combine(Jmp& c, const Jmp* n, bool isFirstJmp) {
    if (!n) return false;
    c.width = std::max(c.width, n->width);
    c.height = std::max(c.height, n->height);

    const bool isShadow = n->rolePart == ERolePart::Shadow;
    if (!n->bmps) throw std::invalid_argument("combine: part picture " + std::to_string(n->picId) + " has no frames");
    if (!isShadow) {
        // The first part that is not a shadow fixes the number of animations, and the first to
        // supply an animation fixes its frame count. If c has 60 slots, slots 60 and up of a later
        // part are ignored.
        if (!c.bmps) c.bmps.emplace(n->bmps->size());
        for (size_t a = 0; a < n->bmps->size() && a < c.bmps->size(); ++a) {
            const auto& src = (*n->bmps)[a];
            auto& dst = (*c.bmps)[a];
            if (src && !dst) dst.emplace(src->size());
        }
    }
    if (!c.bmps) throw std::logic_error("combine: a shadow must follow another part");

    ValueFlags seen{}, shadowUsed{};
    if (c.colorTable.empty()) c.colorTable = MakeDefaultColorTable();

    for (size_t a = 0; a < c.bmps->size(); ++a) {
        auto& slot = (*c.bmps)[a];
        if (!slot) continue;
        for (size_t f = 0; f < slot->size(); ++f) {
            // A cape is split over two passes: the first-part pass takes the frames that belong at
            // the bottom, the ordinary pass takes the rest.
            if (n->rolePart == ERolePart::Cape &&
                IsCapeOnBottom(n->picId, static_cast<int>(a), static_cast<int>(f)) != isFirstJmp)
                continue;
            // A shadow has one image, frame 0 of animation 0, which is reused under every frame of
            // c.
            const size_t sa = isShadow ? 0 : a, sf = isShadow ? 0 : f;
            if (sa >= n->bmps->size() || !(*n->bmps)[sa] || sf >= (*n->bmps)[sa]->size()) continue;
            const BmpPtr& s = (*(*n->bmps)[sa])[sf];
            if (!s || s->dataWidth == 0 || s->dataHeight == 0) continue;

            // A new frame gets its own Bmp instead of sharing s, because d is changed in place and
            // the part picture must stay intact.
            BmpPtr d = (*slot)[f] ? (*slot)[f] : std::make_shared<Bmp>();
            const Placement p = Unite(*d, *s);
            if (!s->data.empty() && s->dataWidth > 0 && s->dataHeight > 0)
                CopyPixels(*d, *s, p, isFirstJmp, isShadow, seen, shadowUsed);
            (*slot)[f] = std::move(d);
        }
    }

    // A first part writes every value it has; a later one only 16-239 (and a
    // shadow what it put into empty pixels).
    for (int i = 0; i < KelColor::COLOR_TABLE_SIZE; ++i) {
        const auto k = static_cast<size_t>(i);
        const bool used = shadowUsed[k] != 0 || (seen[k] != 0 && (isFirstJmp || (i >= 16 && i <= 239)));
        if (!used) continue;
        // Pixels with these values are still drawn, but they keep c's colour: a cape using entry
        // 50 shows the colour already in the combined table.
        if (n->rolePart != ERolePart::Body && BodyOnlyEntry(i)) continue;
        if (static_cast<size_t>(i) >= n->colorTable.size())
            throw std::out_of_range("combine: colour " + std::to_string(i) + " beyond the part's colour table");
        const KelColor& from = n->colorTable[static_cast<size_t>(i)];
        // One table serves the whole picture, so the last part to use an entry also recolours
        // earlier parts' pixels of that value.
        KelColor& to = c.colorTable[static_cast<size_t>(i)];
        to.r(from.r());
        to.g(from.g());
        to.b(from.b());
    }
    return true;
}

// Combines the parts in the given order, skipping nulls, after laying down the bottom frames of
// the first cape found. Returns null when no part supplied frames.
std::shared_ptr<Jmp> Jmp::Combine(std::span<const Jmp* const> jmps) {
    auto combined = std::make_shared<Jmp>();
    bool first = true;
    for (const Jmp* j : jmps) {
        if (j && j->rolePart == ERolePart::Cape) {  // the cape's bottom pass lies under everything
            Combine(*combined, j, true);
            // With the cape underneath, even the first listed part must draw only values 16-239,
            // or its empty pixels would erase the cape.
            first = false;
            break;
        }
    }
    for (const Jmp* j : jmps) {
        // A null entry returns false, so the next real part is still treated as the first.
        if (Combine(*combined, j, first)) first = false;
    }
    if (!combined->bmps) return nullptr;

    // Frames were united at different times and may have different sizes, so each is centred in
    // the final picture size. Only offsets change, no pixels: a frame 100 wide at offset 8 in a
    // picture 120 wide moves to offset 18.
    for (auto& slot : *combined->bmps) {
        if (!slot) continue;
        for (auto& b : *slot) {
            if (!b) continue;
            if (b->width != combined->width) {
                b->dataOffsetX += (combined->width - b->width) / 2;
                b->width = combined->width;
            }
            if (b->height != combined->height) {
                b->dataOffsetY += (combined->height - b->height) / 2;
                b->height = combined->height;
            }
        }
    }
    return combined;
}

// Tells whether the cape goes under the other parts for animation a, frame f. Some animations
// switch partway, so the answer can differ between frames of the same animation.
bool Jmp::IsCapeOnBottom(uint16_t picId, int a, int f) {
    if (a <= 13) return a == 3 || a == 4 || a == 5 || a == 11 || a == 12 || a == 13;
    // This picture has its own table: frame 2 of animation 27 is at the bottom here but not for
    // others, and animation 43 is at the bottom only for frames 0 and 1 instead of throughout.
    if (picId == 2324) {
        switch (a) {
            case 17: case 21: case 22: case 23: case 29: case 31: case 33: case 39: case 41: case 45: case 47:
            case 48: case 53: case 54: case 55: return true;
            case 27: return f < 3;
            case 35: case 37: case 43: return f < 2;
            default: return false;
        }
    }
    switch (a) {
        case 17: case 21: case 22: case 23: case 29: case 31: case 33: case 43: case 45: case 47: case 48: case 53:
        case 54: case 55: return true;
        case 27: return f < 2;
        case 35: case 37: return f < 1;
        case 39: case 41: return f == 0 || f == 2;
        default: return false;
    }
}

}  // namespace orv
