// orvtool rolepic-export: writes a composed character (part ids, tint codes,
// poses, directions) as PNG frames or one sprite sheet, with a JSON list of
// every frame's rectangle and offsets. A frame's colours are exactly the
// raw RGB the drawing code makes for it; pixels outside its stored
// rectangle and transparent palette values get alpha 0. Directions without
// frames of their own are written mirrored from the direction they share
// frames with.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace orvtool {

struct RolepicExportOptions {
    std::string source;     // a data folder with Jma/, a folder of archives, or one archive
    std::string output;     // folder
    std::string firstPack;  // default: <data folder>/FirstPack/JMA_FIRSTPACK
    // body, hair, helm, wrist, boots, clothes, equip (a second clothes layer), weapon, cape
    std::array<uint16_t, 9> ids{};
    std::optional<std::array<int, 5>> tints;  // the five tint codes; none: untinted
    std::vector<int> animations;              // explicit animation ids
    std::vector<int> poses;                   // first animation ids of poses (0, 8, 16, ...)
    std::vector<int> directions;              // keep only these directions within each pose
    bool sheet = false;
    bool crop = false;  // frames cut to their stored rectangle
};

struct RolepicExportResult {
    size_t frames = 0;
    std::vector<std::string> files;     // written, the JSON last
    std::vector<std::string> problems;  // parts missing or unreadable
};

// Throws std::runtime_error with the reason when nothing can be written.
RolepicExportResult ExportCharacter(const RolepicExportOptions& options);

void RegisterRolepicExportCommand(CLI::App& app);

}  // namespace orvtool
