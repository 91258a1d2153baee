#include <CLI/CLI.hpp>

#include "orvtool/Commands.h"

namespace orvtool {

// No script commands yet.
void RegisterScriptCommands(CLI::App& /*app*/) {}

}  // namespace orvtool
