#include <CLI/CLI.hpp>

#include "orvtool/Commands.h"

namespace orvtool {

// No rolepic commands yet.
void RegisterRolepicCommands(CLI::App& /*app*/) {}

}  // namespace orvtool
