// Asset bundle commands:
//   orvtool bundle <source folder> -o <output file>   build a bundle from a folder
//   orvtool bundle-list <bundle file>              print its index
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <stdexcept>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/BundleFolderBuilder.h"
#include "orvtool/Commands.h"
#include "orvtool/ToolIO.h"

namespace orvtool {

namespace {

// Attaches two subcommands to the CLI11 app; their callbacks do the work once the command line has
// been parsed. Building gathers the source folder into a writer and then writes the output file
// from it, while listing loads a bundle and prints one tab-separated line per entry. Both commands
// keep their arguments in a single options object, which lives as long as the callbacks that
// capture it.
struct BundleOptions {
    std::string source;
    std::string output;
    std::string bundle;
};

}  // namespace

void RegisterBundleCommands(CLI::App& app) {
    auto options = std::make_shared<BundleOptions>();

    auto* build = app.add_subcommand("bundle", "build an asset bundle from a folder of sources (see docs/asset-bundles.md)");
    build->add_option("source", options->source, "folder of source files")->required()->check(CLI::ExistingDirectory);
    build->add_option("-o,--output", options->output, "bundle file to write (e.g. ui.bnd3d)")->required();
    // The shared_ptr is captured by value because this runs after the registration function has
    // returned.
    build->callback([options] {
        engine::AssetBundleWriter writer;
        engine::AddBundleFolder(options->source, writer);
        writer.WriteFile(options->output);
        std::cout << "bundle: " << writer.Count() << " assets -> " << options->output << "\n";
    });

    auto* list = app.add_subcommand("bundle-list", "print the index of an asset bundle");
    list->add_option("bundle", options->bundle, "bundle file")->required()->check(CLI::ExistingFile);
    list->callback([options] {
        std::string error;
        auto bundle = engine::AssetBundle::LoadFromFile(options->bundle, error);
        // A null result means the load failed and the reason is in the error text; this must come
        // before Entries() is used.
        if (!bundle) throw std::runtime_error(error);
        for (const auto& entry : bundle->Entries()) {
            std::cout << engine::AssetKindName(entry.kind) << "\t" << entry.size << "\t"
                      << EscapeName(entry.name) << "\n";
        }
    });
}

}  // namespace orvtool
