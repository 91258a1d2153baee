#include <CLI/CLI.hpp>

#include "orvtool/Commands.h"

namespace orvtool {

// No pack commands yet.
void RegisterPackCommands(CLI::App& /*app*/) {}

}  // namespace orvtool
