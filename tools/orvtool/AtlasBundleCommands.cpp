// orvtool atlas-bundle <atlases folder> <out folder>: the sources of an atlas
// bundle (one packed sheet per atlas, a sprite per picture, the atlas list
// "Atlas") from a folder with one sub-folder of PNG sprites per atlas; see
// AtlasSheets.h. `orvtool bundle <out folder>` then builds the bundle.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "orvtool/AtlasSheets.h"
#include "orvtool/Commands.h"
#include "orvtool/ToolIO.h"

namespace orvtool {

namespace {

struct AtlasBundleOptions {
    std::string atlases, output;
    AtlasSheetOptions sheet;
};

void Run(const AtlasBundleOptions& o) {
    std::size_t sprites = 0;
    const auto summary = WriteAtlasBundleSources(o.atlases, o.output, o.sheet);
    for (const auto& atlas : summary) {
        std::cout << "atlas " << EscapeName(atlas.atlas) << ": " << atlas.sprites << " sprites in a " << atlas.width
                  << " x " << atlas.height << " sheet\n";
        sprites += atlas.sprites;
    }
    std::cout << "atlas-bundle: " << summary.size() << " atlases, " << sprites << " sprites -> "
              << EscapeName(o.output) << "\n";
}

}  // namespace

void RegisterAtlasBundleCommands(CLI::App& app) {
    auto options = std::make_shared<AtlasBundleOptions>();
    auto* cmd = app.add_subcommand(
        "atlas-bundle", "pack a folder of atlases (one folder of PNG sprites each) into the sources of an atlas bundle");
    cmd->add_option("atlases", options->atlases, "folder holding one folder per atlas")->required();
    cmd->add_option("output", options->output, "folder to write (absent or empty): sheets, sprites, Atlas.json")
        ->required();
    cmd->add_option("--max-size", options->sheet.maxSize, "largest sheet width and height in pixels (default 2048)");
    cmd->add_option("--padding", options->sheet.padding, "pixels between two sprites (default 2)");
    cmd->add_flag("--any-size", [options](std::int64_t) { options->sheet.powerOfTwo = false; },
                  "sheets as small as their sprites allow (default: sides rounded up to powers of two)");
    cmd->callback([options] { Run(*options); });
}

}  // namespace orvtool
