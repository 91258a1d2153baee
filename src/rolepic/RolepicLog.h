// The log seam of the role picture system. Lines go to spdlog unless a sink
// is installed (tests capture the exact texts). Safe to call from the atlas
// workers; the sink is never destroyed, so a worker still running at process
// exit cannot log into a destroyed object.
#pragma once

#include <functional>
#include <string>

namespace orv {

enum class RolepicLogLevel { Info, Warning, Error };

class RolepicLog {
public:
    using Sink = std::function<void(RolepicLogLevel, const std::string&)>;

    static void Info(const std::string& text) { Write(RolepicLogLevel::Info, text); }
    static void Warning(const std::string& text) { Write(RolepicLogLevel::Warning, text); }
    static void Error(const std::string& text) { Write(RolepicLogLevel::Error, text); }
    static void Write(RolepicLogLevel level, const std::string& text);

    // Installs a sink (an empty one restores spdlog). Calls are serialised.
    static void SetSink(Sink sink);
};

}  // namespace orv
