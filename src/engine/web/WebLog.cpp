/*
 * Keeps one sink for the whole process in a function-local static, created on first use, and
 * forwards messages to it.
 */
#include "engine/web/WebLog.h"

#include <utility>

namespace engine {

namespace {
WebLog::Sink& CurrentSink() {
    static WebLog::Sink sink;
    return sink;
}
}  // namespace

void WebLog::SetSink(Sink sink) { CurrentSink() = std::move(sink); }

void WebLog::Write(Level level, const std::string& message) {
    if (auto& sink = CurrentSink()) sink(level, message);
}

}  // namespace engine
