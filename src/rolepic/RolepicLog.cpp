/*
 * Routes a log line to the installed sink or, without one, to spdlog, with one mutex guarding both
 * paths.
 */
#include "rolepic/RolepicLog.h"

#include <spdlog/spdlog.h>

#include <mutex>

namespace orv {

namespace {

struct LogState {
    std::mutex mutex;
    RolepicLog::Sink sink;
};

LogState& State() {
    static auto* state = new LogState();  // intentionally leaked: see the header
    return *state;
}

}  // namespace

void RolepicLog::Write(RolepicLogLevel level, const std::string& text) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.sink) {
        // The sink runs with the mutex held, so it must not log through RolepicLog or call SetSink
        // itself.
        state.sink(level, text);
        return;
    }
    switch (level) {
        // The text goes in as an argument, so braces in it are printed as they stand.
        case RolepicLogLevel::Info: spdlog::info("{}", text); break;
        case RolepicLogLevel::Warning: spdlog::warn("{}", text); break;
        case RolepicLogLevel::Error: spdlog::error("{}", text); break;
    }
}

void RolepicLog::SetSink(Sink sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.sink = std::move(sink);
}

}  // namespace orv
