// orvtool: the content pipeline that produces the update server's folder
// tree (packs, encrypted scripts, lists, bundles, sample content).
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "orvtool/Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"orvtool: build and inspect the game's downloadable content"};
    app.require_subcommand(1);
    orvtool::RegisterPackCommands(app);
    orvtool::RegisterScriptCommands(app);
    orvtool::RegisterRolepicCommands(app);
    orvtool::RegisterRolepicArchiveCommands(app);
    orvtool::RegisterBundleCommands(app);
    orvtool::RegisterListCommands(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const std::exception& e) {
        std::cerr << "orvtool: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
