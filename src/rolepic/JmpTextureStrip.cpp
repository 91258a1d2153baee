// Building a role picture from a texture that stacks one frame per band.
#include <array>
#include <stdexcept>
#include <string>

#include "rolepic/Jmp.h"

namespace orv {

namespace {

using Rgba = std::array<uint8_t, 4>;

// The palette run a part's strip colours go to: [first, end).
std::pair<int, int> PaletteRange(ERolePart part) {
    // The end is exclusive: Helm owns entries 16 to 31. Parts without a case of their own may use
    // the whole table.
    switch (part) {
        case ERolePart::Helm: return {16, 32};
        case ERolePart::Hair: return {32, 48};
        case ERolePart::Clothes: return {64, 144};
        case ERolePart::Boots: return {144, 160};
        case ERolePart::Weapon: return {160, 192};
        case ERolePart::Wrist: return {192, 208};
        case ERolePart::Shadow: return {240, 256};
        default: return {0, 256};
    }
}

// Serves as background: it does not count as content when a band is cropped, and it always takes
// the first entry of the part's palette run.
constexpr Rgba kGreen{0, 255, 0, 255};

Rgba PixelAt(const RgbaImage& image, int x, int yFromBottom) {
    const uint8_t* p = image.At(x, yFromBottom);
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

Jmp::Jmp(ERolePart rolePart_, const RgbaImage& texture, int bmpCount) : rolePart(rolePart_) {
    if (texture.width < 0 || texture.height < 0 ||
        texture.rgba.size() < static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4) {
        throw std::invalid_argument("texture strip: pixel buffer smaller than its size");
    }
    // A count that does not divide the height evenly is ignored: 256 rows in 4 bands give 64 each,
    // while 250 rows stay one band.
    const int bands = (bmpCount > 0 && texture.height % bmpCount == 0) ? bmpCount : 1;
    width = texture.width;
    height = texture.height / bands;
    picId = 0;

    // Distinct colours in scan order (x outer, y from the bottom inner); exact
    // byte equality is the same test as a squared float distance below 1e-10.
    std::vector<Rgba> colours{kGreen};
    for (int x = 0; x < texture.width; ++x) {
        for (int y = 0; y < texture.height; ++y) {
            Rgba c = PixelAt(texture, x, y);
            // Fully transparent pixels take no palette entry. The comparison below includes alpha,
            // so equal RGB values with different alpha take separate entries, although the table
            // stores only RGB.
            if (c[3] == 0) continue;
            bool known = false;
            for (const auto& k : colours) known = known || k == c;
            if (!known) colours.push_back(c);
        }
    }

    auto [start, end] = PaletteRange(rolePart);
    // Entries outside the part's run keep their default colours.
    colorTable = MakeDefaultColorTable();
    // Stops at the end of the run: for Helm, green goes to 16 and at most fifteen further colours
    // to 17 to 31.
    for (size_t k = 0; k < colours.size() && start + static_cast<int>(k) < end; ++k)
        colorTable[static_cast<size_t>(start) + k] = KelColor(colours[k][0], colours[k][1], colours[k][2]);

    // Each band gets a slot of its own, filled below with a single frame.
    bmps.emplace(static_cast<size_t>(bands));
    for (int band = 0; band < bands; ++band) {
        // Band 0 is the top band; rows are counted from the texture's bottom.
        const int bottomRow = (bands - 1 - band) * height;
        auto isContent = [&](int x, int rowInBand) {
            Rgba c = PixelAt(texture, x, bottomRow + rowInBand);
            return c[3] != 0 && c != kGreen;
        };
        // The start values are inverted, so a band without content leaves maxX below minX, which
        // is the test for emptiness after the loop.
        int minX = width, maxX = -1, minRow = height, maxRow = -1;  // rows from the band's bottom
        for (int x = 0; x < width; ++x) {
            for (int r = 0; r < height; ++r) {
                if (!isContent(x, r)) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minRow = std::min(minRow, r);
                maxRow = std::max(maxRow, r);
            }
        }
        if (maxX < minX) throw std::runtime_error("texture strip: band " + std::to_string(band) + " has no content");

        auto bmp = std::make_shared<Bmp>();
        bmp->width = width;
        bmp->height = height;
        bmp->dataOffsetX = minX;
        // Turns a row counted from the bottom into a distance from the top: in a band of 64 rows
        // with maxRow 59, four empty rows lie above the content.
        bmp->dataOffsetY = height - 1 - maxRow;
        bmp->dataWidth = maxX - minX + 1;
        bmp->dataHeight = maxRow - minRow + 1;
        bmp->data.assign(static_cast<size_t>(bmp->dataWidth) * static_cast<size_t>(bmp->dataHeight), 0);
        for (int i = 0; i < bmp->dataHeight; ++i) {          // data rows top-down
            // Reverses the row order, so data row 0 is the highest content row, as Draw expects.
            const int r = maxRow - i;
            for (int j = 0; j < bmp->dataWidth; ++j) {
                Rgba c = PixelAt(texture, minX + j, bottomRow + r);
                // The position in the colour list gives the index, so the list must keep the order
                // used to fill the table. Pixels with alpha 0 match nothing and keep the 0
                // assigned above, which Draw skips.
                for (size_t k = 0; k < colours.size(); ++k) {
                    if (colours[k] == c) {
                        bmp->data[static_cast<size_t>(i * bmp->dataWidth + j)] =
                            static_cast<uint8_t>(start + static_cast<int>(k));
                        break;
                    }
                }
            }
        }
        (*bmps)[static_cast<size_t>(band)].emplace(FrameSlots{bmp});
    }
}

}  // namespace orv
