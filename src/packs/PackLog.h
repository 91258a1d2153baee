// Log seam of the packs subsystem. Nothing is written until a sink is set;
// the program plugs its debug log in, tests capture the lines.
#pragma once

#include <functional>
#include <string_view>

namespace orv::packs {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Replaces the sink (an empty function silences the subsystem).
void SetLogSink(LogSink sink);
void Log(LogLevel level, std::string_view text);

}  // namespace orv::packs
