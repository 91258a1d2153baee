// update-tree: the update server's tree of one resource version (version
// files, script list with digests, encrypted scripts, and from a content
// folder the data and image packs, bundles and packages with their lists).
// verify: checks such a tree; exits non-zero on any problem.
// verify-installed: checks a data folder the client installed from such a tree.
#include <CLI/CLI.hpp>

#include <iostream>

#include "orvtool/Commands.h"
#include "resources/UpdateTree.h"
#include "resources/VerifyInstalled.h"
#include "resources/VerifyTree.h"

namespace orvtool {

// Registers three subcommands that hand their parsed arguments to the update tree writer or to one
// of two checkers and print what comes back. The arguments live in function-level statics, because
// parsing and the callbacks happen after registration has returned. Both checkers return a report,
// whose problems are printed one per line before the totals; a report that is not ok then becomes
// an exception, so the command fails with its findings already shown.
void RegisterListCommands(CLI::App& app) {
    static UpdateTreeOptions options;
    CLI::App* tree = app.add_subcommand("update-tree",
                                        "Write the update server's folder tree of one resource version");
    tree->add_option("scripts", options.scripts, "folder of plain .lua sources")->required();
    tree->add_option("output", options.output, "served folder (\"live/\" is made below it)")->required();
    tree->add_option("--data-version", options.dataVersion, "the resource version's folder name")->required();
    tree->add_option("--app-version", options.appVersion, "the application version it serves (default 2.10)");
    tree->add_option("--download-page", options.downloadPage, "download page address for APP_DownloadPath.dat");
    tree->add_option("--content", options.content,
                     "folder with data/, images/, bundles/, base/ and patch/ to pack for this version");
    // Captures nothing: the static options are reachable without it, and by the time this runs the
    // parser has filled them.
    tree->callback([] {
        const std::size_t scripts = WriteUpdateTree(options);
        std::cout << "wrote " << scripts << " scripts of resource version " << options.dataVersion << " below "
                  << (options.output / "live").string() << "\n";
    });

    // Separate from the paths of verify-installed below, so the two commands do not share a value.
    static std::filesystem::path served;
    CLI::App* verify = app.add_subcommand("verify", "Check an update server tree; non-zero exit on any problem");
    verify->add_option("tree", served, "served folder that holds live/")->required();
    verify->callback([] {
        const VerifyReport report = VerifyUpdateTree(served);
        for (const std::string& problem : report.problems) std::cout << "problem: " << problem << "\n";
        std::cout << report.filesChecked << " files checked, " << report.problems.size() << " problems\n";
        // Carries only the exit code 1 to CLI11, as the problems and the totals have been printed
        // already.
        if (!report.ok()) throw CLI::RuntimeError(1);
    });

    static std::filesystem::path installedData, installedTree;
    // Optional on the command line; without --version it stays empty and is passed on to
    // VerifyInstalled like that.
    static std::string installedVersion;
    CLI::App* installed = app.add_subcommand(
        "verify-installed", "Check a data folder the client installed against the update server tree; exit 1 on any problem");
    installed->add_option("data", installedData, "the client's data folder")->required();
    installed->add_option("--tree", installedTree, "served folder that holds live/")->required();
    installed->add_option("--version", installedVersion, "resource version (default: the only one the tree names)");
    installed->callback([] {
        const InstalledReport report = VerifyInstalled(installedData, installedTree, installedVersion);
        for (const std::string& problem : report.problems) std::cout << "problem: " << problem << "\n";
        std::cout << report.filesChecked << " installed files checked, " << report.problems.size() << " problems\n";
        // Unlike verify, this ends with an ordinary exception that carries a message, which is
        // left to the caller of the parser to report.
        if (!report.ok()) throw std::runtime_error("the installed data does not match the tree");
    });
}

}  // namespace orvtool
