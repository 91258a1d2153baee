/*
 * Keeps one process-wide log callback, empty until SetLogSink fills it, and drops lines while it
 * is empty.
 */
#include "packs/PackLog.h"

#include <utility>

namespace orv::packs {

namespace {
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
}  // namespace

void SetLogSink(LogSink sink) {
    Sink() = std::move(sink);
}

void Log(LogLevel level, std::string_view text) {
    if (Sink()) Sink()(level, text);
}

}  // namespace orv::packs
