// A folder of atlases turned into the sources of one asset bundle:
//
//   <atlases>/<atlas>/<sprite>.png      (one sub-folder per atlas)
//     -> <out>/<atlas>_sheet.png        every sprite of the atlas packed into one sheet
//        <out>/<sprite>.sprite.json     {"texture": "<atlas>_sheet", "rect": [x, y, w, h]}
//        <out>/Atlas.json               {"atlasNames": [...], "sprites": [...]}, parallel lists
//
// Rects are in pixels with the origin at the sheet's bottom-left corner (as
// the bundle's sprite records take them). Sprites lie `padding` pixels apart;
// each one's edge pixels are repeated into half of that gap so that filtering
// at a sprite's border never picks up its neighbour. A sheet's sides are
// powers of two unless asked otherwise. Atlases are listed by
// folder name and sprites by file name, so the same folder always gives the
// same lists, sheets and rects.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvtool {

struct AtlasSheetOptions {
    int maxSize = 2048;  // largest sheet width and height
    int padding = 2;     // pixels between two sprites
    // Sheet sides rounded up to powers of two (at most maxSize): every rect's
    // texture coordinates are then exact binary fractions, so a renderer
    // samples a sprite's texels exactly as it would from a picture of its own.
    bool powerOfTwo = true;
};

struct AtlasSheetSummary {
    std::string atlas;
    int width = 0;
    int height = 0;
    std::size_t sprites = 0;
};

// Writes the bundle sources into `out` (which must be absent or empty),
// first beside it as "<out>.part", renamed into place once complete. Throws
// std::runtime_error naming the folder or file on any problem: a missing
// folder, a file that is not a PNG, a sprite larger than the largest sheet,
// sprites that do not fit one sheet, or a sprite name used by two atlases.
std::vector<AtlasSheetSummary> WriteAtlasBundleSources(const std::filesystem::path& atlases,
                                                       const std::filesystem::path& out,
                                                       const AtlasSheetOptions& options);

// "<atlas>_sheet": the sheet texture's asset name.
std::string SheetName(const std::string& atlas);

}  // namespace orvtool
