/*
 * Hands each log line to the installed sink or, if that is empty, to spdlog. One mutex covers both
 * the choice and the call, so lines from different threads arrive one at a time.
 */
#include "net/NetLog.h"

#include <mutex>

#include <spdlog/spdlog.h>

namespace orv {
namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

NetLog::Sink& CurrentSink() {
    static NetLog::Sink sink;
    return sink;
}

void DefaultSink(NetLogLevel level, const std::string& text) {
    switch (level) {
        case NetLogLevel::Info:
            spdlog::info("{}", text);
            break;
        case NetLogLevel::Warning:
            spdlog::warn("{}", text);
            break;
        case NetLogLevel::Error:
            spdlog::error("{}", text);
            break;
    }
}

}  // namespace

// The sink runs with the lock held, so it must not call NetLog itself: the mutex is not recursive.
void NetLog::Write(NetLogLevel level, const std::string& text) {
    std::lock_guard lock(SinkMutex());
    if (CurrentSink()) {
        CurrentSink()(level, text);
    } else {
        DefaultSink(level, text);
    }
}

void NetLog::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    CurrentSink() = std::move(sink);
}

}  // namespace orv
