// orvtool: the content pipeline that produces the update server's folder
// tree (packs, encrypted scripts, lists, bundles, sample content).
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <string>

#include "orvtool/Commands.h"
#include "orvtool/ToolIO.h"

namespace {

// An empty filter result means that no registered command answers to the name, so the commands
// have to be registered before this is called.
bool IsCommand(CLI::App& app, const std::string& name) {
    return !app.get_subcommands([&](CLI::App* sub) { return sub->check_name(name); }).empty();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"orvtool: build and inspect the game's downloadable content"};
    app.set_version_flag("--version", std::string("orvtool ") + ORVTOOL_VERSION);
    // Exactly one command per run; a call without one is a parse error and exits with 2.
    app.require_subcommand(1);
    app.footer(
        "Every command that writes takes its output with -o/--output; compress and decompress read \"-\" as "
        "standard input or output.\n"
        "Exit codes: 0 success (warnings go to standard error), 1 the command failed, 2 wrong usage (unknown "
        "command, missing or bad arguments).");
    orvtool::RegisterPackCommands(app);
    orvtool::RegisterCompressCommands(app);
    orvtool::RegisterScriptCommands(app);
    orvtool::RegisterRolepicCommands(app);
    orvtool::RegisterRolepicArchiveCommands(app);
    orvtool::RegisterBundleCommands(app);
    orvtool::RegisterListCommands(app);
    orvtool::RegisterPackagedCommands(app);
    orvtool::RegisterImageArchiveCommands(app);
    orvtool::RegisterAtlasBundleCommands(app);
    orvtool::RegisterImageCompareCommands(app);

    // Runs before parse so that an unknown command gets this short message. Arguments starting
    // with a dash, such as --help, are left to CLI11.
    if (argc > 1 && argv[1][0] != '-' && !IsCommand(app, argv[1])) {
        std::cerr << "orvtool: unknown command \"" << orvtool::EscapeName(argv[1])
                  << "\"; orvtool --help lists the commands\n";
        return orvtool::kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help, version or error text. It returns 0 for --help and --version; its
        // other codes are all folded into 2.
        return app.exit(e) == 0 ? orvtool::kExitOk : orvtool::kExitUsage;
    } catch (const orvtool::UsageError& e) {
        // UsageError derives from std::runtime_error, so this handler has to stay ahead of the
        // std::exception one, or wrong usage would exit with 1.
        std::cerr << "orvtool: " << e.what() << "\n";
        return orvtool::kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "orvtool: " << e.what() << "\n";
        return orvtool::kExitFailed;
    }
    return orvtool::kExitOk;
}
