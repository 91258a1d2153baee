#include <CLI/CLI.hpp>

#include "orvtool/Commands.h"

namespace orvtool {

// No list commands yet.
void RegisterListCommands(CLI::App& /*app*/) {}

}  // namespace orvtool
