// Turns a folder of source files into an asset bundle (the content tool's
// "bundle" command). The file name's ending picks the asset kind:
//
//   .png            texture          .wav, .ogg      audio clip
//   .sprite.json    sprite           .txt, .bytes    text asset
//   .prefab.json    prefab           .particle.json  particle template
//   .json           data object      .ttf, .otf      font
//
// The asset name is the path below the folder, "/"-separated, without that
// ending ("ui/icon.png" -> "ui/icon"). A sprite source is JSON:
//   {"texture": "ui/atlas", "rect": [x, y, width, height], "pivot": [0.5, 0.5]}
// naming a texture of the same folder. Files whose name starts with "." are
// skipped; any other ending is an error. Sources are validated (PNG and audio
// signatures, JSON syntax) so that a broken file fails the build, not the game.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/AssetKind.h"

namespace engine {

struct BundleSourceName {
    std::string name;
    AssetKind kind;
};

// The asset name and kind of a source file (path relative to the folder), or
// nullopt for an ending that names no kind.
std::optional<BundleSourceName> ClassifyBundleSource(const std::filesystem::path& relative);

// Adds every file below `folder` to `writer`, in sorted path order. Throws
// std::runtime_error naming the file on the first problem.
void AddBundleFolder(const std::filesystem::path& folder, AssetBundleWriter& writer);

}  // namespace engine
