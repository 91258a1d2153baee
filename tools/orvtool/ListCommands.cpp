// update-tree: the update server's tree of one resource version (version
// files, script list with digests, encrypted scripts).
#include <CLI/CLI.hpp>

#include <iostream>

#include "orvtool/Commands.h"
#include "resources/UpdateTree.h"

namespace orvtool {

void RegisterListCommands(CLI::App& app) {
    static UpdateTreeOptions options;
    CLI::App* tree = app.add_subcommand("update-tree",
                                        "Write the update server's folder tree of one resource version");
    tree->add_option("scripts", options.scripts, "folder of plain .lua sources")->required();
    tree->add_option("output", options.output, "served folder (\"live/\" is made below it)")->required();
    tree->add_option("--data-version", options.dataVersion, "the resource version's folder name")->required();
    tree->add_option("--app-version", options.appVersion, "the application version it serves (default 2.10)");
    tree->add_option("--download-page", options.downloadPage, "download page address for APP_DownloadPath.dat");
    tree->callback([] {
        const std::size_t scripts = WriteUpdateTree(options);
        std::cout << "wrote " << scripts << " scripts of resource version " << options.dataVersion << " below "
                  << (options.output / "live").string() << "\n";
    });
}

}  // namespace orvtool
