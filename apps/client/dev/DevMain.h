// The client's development run: a folder of plain scripts booted as they
// are (see DevSession). Returns the process's exit code: 0 when the boot
// completed and no script error happened, 1 when it did not, 2 when the
// run could not start (no such folder, a bad input file).
#pragma once

#include "ClientRunner.h"
#include "dev/DevSession.h"
#include "engine/Settings.h"

namespace dev {

struct DevCommand {
    std::string folder;
    std::string inputFile;
    std::vector<std::string> shots;  // "<frame>:<file.png>"
    bool frameStats = false;
    bool noWatch = false;
    std::string standIns;
};

int RunDevClient(engine::Settings settings, RunOptions run, const DevCommand& command);

}  // namespace dev
