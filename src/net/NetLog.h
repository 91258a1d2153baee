// The network code's log. Lines go to one replaceable sink so that tests can
// capture the exact texts; the default sink writes to the process log.
// Thread-safe: the worker thread logs connect and send failures.
#pragma once
#include <functional>
#include <string>

namespace orv {

enum class NetLogLevel { Info, Warning, Error };

class NetLog {
public:
    using Sink = std::function<void(NetLogLevel level, const std::string& text)>;

    static void Info(const std::string& text) { Write(NetLogLevel::Info, text); }
    static void Warning(const std::string& text) { Write(NetLogLevel::Warning, text); }
    static void Error(const std::string& text) { Write(NetLogLevel::Error, text); }
    static void Write(NetLogLevel level, const std::string& text);

    // Replaces the sink; an empty sink restores the default one.
    static void SetSink(Sink sink);
};

}  // namespace orv
