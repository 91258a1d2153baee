#include <CLI/CLI.hpp>

#include "orvtool/Commands.h"

namespace orvtool {

// No bundle commands yet.
void RegisterBundleCommands(CLI::App& /*app*/) {}

}  // namespace orvtool
