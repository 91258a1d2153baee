/*
 * Packs folders of PNG sprites into one sheet per atlas and writes the sheets, a JSON file per
 * sprite and the atlas list. Reading, name checks and packing all finish before the output is
 * touched, so bad input leaves no trace on disk. The files then go to a sibling ".part" folder
 * that is renamed into place once complete. Pixel rows and sprite positions count from the bottom,
 * while the packer counts from the top; Pack converts between the two.
 */
#include "orvtool/AtlasSheets.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/web/TextureData.h"
#include "orvtool/ToolIO.h"
#include "rolepic/Bmp.h"
#include "rolepic/ImagePacker.h"

namespace orvtool {

namespace fs = std::filesystem;

namespace {

struct SpriteSource {
    std::string name;
    fs::path file;
    engine::TextureData pixels;  // rows bottom-up
    int x = 0, y = 0;            // placed: bottom-left corner in the sheet
};

// The size stays 0 x 0 until Pack sets it together with the sprites' positions; Draw and
// WriteSources need both.
struct AtlasSource {
    std::string name;
    std::vector<SpriteSource> sprites;
    int width = 0, height = 0;
};

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Buffered data may reach the disk only at the flush, so this one test catches a failed open,
    // a failed write and a full disk.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// An indent of -1 gives compact JSON on one line; 0 or more spreads it over lines.
void WriteJson(const fs::path& path, const nlohmann::json& json, int indent) {
    const std::string text = json.dump(indent) + "\n";
    WriteBytes(path, text.data(), text.size());
}

// Names starting with a dot, such as .DS_Store, are skipped instead of being refused as stray
// files.
bool Hidden(const fs::path& path) { return path.filename().string().front() == '.'; }

std::vector<fs::path> SortedEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& item : fs::directory_iterator(folder))
        if (!Hidden(item.path())) entries.push_back(item.path());
    // directory_iterator gives no fixed order; sorting makes the packing input and the order in
    // Atlas.json repeatable.
    std::sort(entries.begin(), entries.end());
    return entries;
}

SpriteSource ReadSprite(const fs::path& file, int maxSize) {
    const std::string shown = EscapeName(file.string());
    // The comparison is case-sensitive, so "a.PNG" is refused.
    if (!fs::is_regular_file(file) || file.extension() != ".png")
        throw std::runtime_error(shown + ": not a .png picture (an atlas folder holds only its sprites' PNG files)");
    const auto bytes = ReadBytes(file);
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // Stops a file of another format that was merely renamed to .png. The literal also has a
    // terminating zero, hence the explicit 8.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        throw std::runtime_error(shown + ": not a PNG file");
    std::string error;
    auto decoded = engine::DecodeTexture(bytes, error);
    if (!decoded) throw std::runtime_error(shown + ": " + error);
    // Testing here lets the message name the sprite; in Pack only the atlas as a whole could be
    // blamed. A side equal to maxSize passes.
    if (decoded->width > maxSize || decoded->height > maxSize) {
        throw std::runtime_error(shown + ": the sprite is " + std::to_string(decoded->width) + " x " +
                                 std::to_string(decoded->height) + ", larger than the largest sheet (" +
                                 std::to_string(maxSize) + " x " + std::to_string(maxSize) + ")");
    }
    return {file.stem().string(), file, std::move(*decoded)};
}

std::vector<AtlasSource> ReadAtlases(const fs::path& atlases, int maxSize) {
    if (!fs::is_directory(atlases)) throw std::runtime_error(EscapeName(atlases.string()) + ": no such folder");
    std::vector<AtlasSource> result;
    for (const fs::path& folder : SortedEntries(atlases)) {
        if (!fs::is_directory(folder)) {
            throw std::runtime_error(EscapeName(folder.string()) +
                                     ": not a folder (the atlases folder holds one folder per atlas)");
        }
        AtlasSource atlas{folder.filename().string(), {}};
        for (const fs::path& file : SortedEntries(folder)) atlas.sprites.push_back(ReadSprite(file, maxSize));
        if (atlas.sprites.empty()) throw std::runtime_error(EscapeName(folder.string()) + ": the atlas has no sprites");
        result.push_back(std::move(atlas));
    }
    if (result.empty()) throw std::runtime_error(EscapeName(atlases.string()) + ": no atlas folders");
    return result;
}

// Every sprite name once over all atlases, and none equal to a sheet's name:
// all of them become assets of one bundle.
void CheckNames(const std::vector<AtlasSource>& atlases) {
    std::map<std::string, std::string> owner;  // sprite name -> atlas
    for (const auto& atlas : atlases) {
        for (const auto& sprite : atlas.sprites) {
            // emplace keeps an existing entry, so on a clash at->second is the atlas that had the
            // name first. Within one folder names cannot clash, since all files there share the
            // extension .png.
            const auto [at, added] = owner.emplace(sprite.name, atlas.name);
            if (!added) {
                throw std::runtime_error("sprite \"" + EscapeName(sprite.name) + "\" is in atlas \"" +
                                         EscapeName(at->second) + "\" and in atlas \"" + EscapeName(atlas.name) +
                                         "\"; sprite names must differ across atlases");
            }
        }
    }
    // A second pass, because owner must be complete: a sprite "ui_sheet" clashes with atlas "ui"
    // even when its own atlas comes later.
    for (const auto& atlas : atlases) {
        if (const auto at = owner.find(SheetName(atlas.name)); at != owner.end()) {
            throw std::runtime_error("sprite \"" + EscapeName(at->first) + "\" of atlas \"" + EscapeName(at->second) +
                                     "\" has the name of atlas \"" + EscapeName(atlas.name) + "\"'s sheet");
        }
    }
}

// Gives the smallest power of two not below v: 300 becomes 512, 256 stays 256, and 0 or 1 gives 1.
int RoundUpToPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// Places every sprite through the rectangle packer (which works top-down and
// keeps `padding` to the right of and below each rectangle); the sheet is the
// smallest box around the placed pixels, its sides then rounded up to powers
// of two when asked (the room added lies below and to the right).
void Pack(AtlasSource& atlas, const AtlasSheetOptions& options) {
    // These bitmaps carry only dimensions for the packer, not pixels. images points into this
    // vector, so it gets its full size up front and must not grow afterwards.
    std::vector<orv::Bmp> sizes(atlas.sprites.size());
    std::vector<const orv::Bmp*> images;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        sizes[i].dataWidth = sizes[i].width = atlas.sprites[i].pixels.width;
        sizes[i].dataHeight = sizes[i].height = atlas.sprites[i].pixels.height;
        images.push_back(&sizes[i]);
    }
    // The padding after the last column and row is not part of the sheet.
    const int limit = options.maxSize + options.padding;
    orv::ImagePacker packer;
    const bool packed = packer.Arrange(images, false, false, limit, limit, options.padding);
    int width = 0, height = 0;
    // When packing failed the loop is skipped, so no placement is read. A sprite 100 wide placed
    // at x 102 makes the sheet at least 202 wide.
    for (std::size_t i = 0; packed && i < sizes.size(); ++i) {
        const orv::Rectangle& at = packer.imagePlacement[i];
        width = std::max(width, at.x + sizes[i].dataWidth);
        height = std::max(height, at.y + sizes[i].dataHeight);
    }
    // The packer was given a limit larger by the padding, so the real extent has to be tested
    // against maxSize again.
    if (!packed || width > options.maxSize || height > options.maxSize) {
        throw std::runtime_error("atlas \"" + EscapeName(atlas.name) + "\": its " + std::to_string(sizes.size()) +
                                 " sprites do not fit in one " + std::to_string(options.maxSize) + " x " +
                                 std::to_string(options.maxSize) + " sheet");
    }
    if (options.powerOfTwo) {
        // The cap wins over the rounding: with maxSize 1000, a width of 600 rounds to 1024 and
        // ends as 1000.
        width = std::min(RoundUpToPowerOfTwo(width), options.maxSize);
        height = std::min(RoundUpToPowerOfTwo(height), options.maxSize);
    }
    atlas.width = width;
    atlas.height = height;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const orv::Rectangle& at = packer.imagePlacement[i];
        atlas.sprites[i].x = at.x;
        // Turns the top-down position into a bottom-up one: in a sheet 256 high, a sprite 64 high
        // at packer y 10 gets 256 - 10 - 64 = 182. This needs the final height, so it comes after
        // the rounding.
        atlas.sprites[i].y = height - at.y - sizes[i].dataHeight;
    }
}

// The sheet's pixels, rows bottom-up: each sprite copied to its place, its
// border repeated `grow` pixels outwards (clipped to the sheet).
engine::TextureData Draw(const AtlasSource& atlas, int grow) {
    // Four bytes per pixel, all zero, so the area no sprite covers is fully transparent.
    engine::TextureData sheet{atlas.width, atlas.height,
                              std::vector<std::uint8_t>(static_cast<std::size_t>(atlas.width) * atlas.height * 4, 0)};
    for (const auto& sprite : atlas.sprites) {
        const engine::TextureData& p = sprite.pixels;
        // The ends are exclusive: a sprite at x 10, 32 wide, with grow 1 covers columns 9 to 42,
        // unless the sheet's edge cuts it.
        const int x0 = std::max(0, sprite.x - grow), x1 = std::min(atlas.width, sprite.x + p.width + grow);
        const int y0 = std::max(0, sprite.y - grow), y1 = std::min(atlas.height, sprite.y + p.height + grow);
        for (int y = y0; y < y1; ++y) {
            // Clamping maps rows outside the sprite to its nearest edge row, and sx does the same
            // for columns. Filtered sampling at the edge then meets the sprite's own colour
            // instead of the transparent gap.
            const int sy = std::clamp(y - sprite.y, 0, p.height - 1);
            for (int x = x0; x < x1; ++x) {
                const int sx = std::clamp(x - sprite.x, 0, p.width - 1);
                std::memcpy(&sheet.pixels[(static_cast<std::size_t>(y) * atlas.width + x) * 4], p.Pixel(sx, sy), 4);
            }
        }
    }
    return sheet;
}

// names and sprites are parallel lists: entry i of one belongs to entry i of the other, so an
// atlas with three sprites appears three times in a row.
void WriteSources(const std::vector<AtlasSource>& atlases, const fs::path& folder, int grow) {
    nlohmann::json names = nlohmann::json::array(), sprites = nlohmann::json::array();
    for (const auto& atlas : atlases) {
        const auto png = engine::EncodePng(Draw(atlas, grow));
        if (png.empty()) throw std::runtime_error("atlas \"" + EscapeName(atlas.name) + "\": cannot encode its sheet");
        WriteBytes(folder / (SheetName(atlas.name) + ".png"), png.data(), png.size());
        for (const auto& sprite : atlas.sprites) {
            // The rect is x, y, width and height of the sprite itself, measured from the sheet's
            // bottom-left corner; the repeated border lies outside it.
            WriteJson(folder / (sprite.name + ".sprite.json"),
                      {{"texture", SheetName(atlas.name)},
                       {"rect", {sprite.x, sprite.y, sprite.pixels.width, sprite.pixels.height}}},
                      -1);
            names.push_back(atlas.name);
            sprites.push_back(sprite.name);
        }
    }
    WriteJson(folder / "Atlas.json", {{"atlasNames", names}, {"sprites", sprites}}, 2);
}

}  // namespace

// The name check, the PNG file name and the "texture" entry all use this, so the three stay in
// step.
std::string SheetName(const std::string& atlas) { return atlas + "_sheet"; }

std::vector<AtlasSheetSummary> WriteAtlasBundleSources(const fs::path& atlases, const fs::path& output,
                                                       const AtlasSheetOptions& options) {
    fs::path out = output.lexically_normal();
    if (!out.has_filename()) out = out.parent_path();  // "out/": the folder "out", never "out/.part"
    if (options.maxSize < 1 || options.maxSize > engine::kMaxTextureDimension)
        throw UsageError("the largest sheet must be 1 to " + std::to_string(engine::kMaxTextureDimension) + " pixels");
    if (options.padding < 0 || options.padding > 64) throw UsageError("the padding must be 0 to 64 pixels");
    // An existing empty folder is accepted and replaced at the end; anything else stops the run
    // before a sprite is read.
    if (fs::exists(out) && !(fs::is_directory(out) && fs::is_empty(out)))
        throw std::runtime_error(EscapeName(out.string()) + ": the output exists and is not an empty folder");

    auto sources = ReadAtlases(atlases, options.maxSize);
    CheckNames(sources);
    std::vector<AtlasSheetSummary> summary;
    for (auto& atlas : sources) {
        Pack(atlas, options);
        summary.push_back({atlas.name, atlas.width, atlas.height, atlas.sprites.size()});
    }

    const fs::path part = out.string() + ".part";
    // Clears what an interrupted run may have left; whatever has this name is deleted.
    fs::remove_all(part);
    fs::create_directories(part);
    try {
        // Neighbours each grow by half the gap, so borders do not overlap: padding 2 gives 1 pixel
        // each, and padding 3 also gives 1, leaving one pixel free.
        WriteSources(sources, part, options.padding / 2);
    } catch (...) {
        // With an error code, a failed clean-up does not throw, so the original exception is the
        // one passed on.
        std::error_code ignored;
        fs::remove_all(part, ignored);  // nothing half-written stays behind
        throw;
    }
    if (fs::exists(out)) fs::remove(out);  // empty, checked above
    // The output appears in one step with all its files, as the ".part" folder sits beside it
    // under the same parent.
    fs::rename(part, out);
    return summary;
}

}  // namespace orvtool
