/*
 * Registers the commands that write sample role pictures and fuzz seeds, and passes the app on so
 * that the export command is registered too. Each callback hands the parsed folder to a writer in
 * orv::tools and prints the count it returns.
 */
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "orvtool/Commands.h"
#include "orvtool/RolepicExport.h"
#include "rolepic/FuzzSeeds.h"
#include "rolepic/SampleCharacters.h"

namespace orvtool {

void RegisterRolepicCommands(CLI::App& app) {
    RegisterRolepicExportCommand(app);
    auto* sample = app.add_subcommand("rolepic-sample",
                                      "write the synthetic sample character set (loose pictures and one archive)");
    // Parsing fills this string after the function has returned, so the callback has to share its
    // ownership.
    auto folder = std::make_shared<std::string>();
    sample->add_option("-o,--output", *folder, "output folder (jmp/ and Jma/ are made inside)")->required();
    sample->callback([folder] {
        size_t n = orv::tools::WriteSampleCharacterSet(*folder);
        std::cout << "wrote " << n << " role pictures to " << *folder << "\n";
    });

    auto* seeds = app.add_subcommand("rolepic-fuzz-seeds", "write the seed inputs of the role picture reader fuzzer");
    auto seedFolder = std::make_shared<std::string>();
    auto archiveSeeds = std::make_shared<bool>(false);
    seeds->add_option("-o,--output", *seedFolder, "output folder")->required();
    seeds->add_flag("--archive", *archiveSeeds, "seeds of the archive index fuzzer instead");
    seeds->callback([seedFolder, archiveSeeds] {
        // The flag selects one set of seeds; a single run does not write both.
        size_t n = *archiveSeeds ? orv::tools::WriteArchiveFuzzSeeds(*seedFolder)
                                 : orv::tools::WriteRolepicFuzzSeeds(*seedFolder);
        std::cout << "wrote " << n << " seeds to " << *seedFolder << "\n";
    });
}

}  // namespace orvtool
