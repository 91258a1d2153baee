/*
 * Sends each log line to an spdlog logger and then to the registered listeners, all under the one
 * mutex of a process-wide LogState. Changing the console or file output builds a new logger from
 * the current sinks. LogCapture is such a listener: it gathers lines in a buffer with its own
 * mutex and answers queries from copies of it.
 */
#include "engine/Debug.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace engine {

namespace {

// The mutex guards all the other members; once State() has built the object, the Debug functions
// take it before they touch them.
struct LogState {
    std::mutex mutex;
    std::map<std::uint64_t, Debug::Listener> listeners;
    std::uint64_t nextId = 1;
    bool console = true;
    std::shared_ptr<spdlog::sinks::sink> consoleSink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    std::shared_ptr<spdlog::sinks::sink> fileSink;
    std::shared_ptr<spdlog::logger> logger;

    // Must run after console or fileSink changes, since a logger keeps the sinks it was built
    // with. With neither sink the logger writes nothing, but listeners still get their lines.
    void Rebuild() {
        std::vector<spdlog::sink_ptr> sinks;
        if (console) sinks.push_back(consoleSink);
        if (fileSink) sinks.push_back(fileSink);
        logger = std::make_shared<spdlog::logger>("engine", sinks.begin(), sinks.end());
        logger->set_level(spdlog::level::trace);
        logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
        // Lines below warning level may wait in the file buffer; a warning or worse flushes them.
        logger->flush_on(spdlog::level::warn);
    }
};

LogState& State() {
    static LogState* state = [] {
        auto* s = new LogState();  // never freed: logging may happen during static destruction
        s->Rebuild();
        return s;
    }();
    return *state;
}

spdlog::level::level_enum ToSpd(LogType type) {
    switch (type) {
        case LogType::Log: return spdlog::level::info;
        case LogType::Warning: return spdlog::level::warn;
        case LogType::Assert:
        case LogType::Error: return spdlog::level::err;
        case LogType::Exception: return spdlog::level::critical;
    }
    // Reached only by a value outside the enumeration.
    return spdlog::level::info;
}

}  // namespace

// Listeners run while the mutex is held, and it is not recursive, so a listener must not log or
// add or remove listeners.
void Debug::Write(LogType type, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The text is passed as an argument, not as the format, so braces in it are printed as they
    // are.
    s.logger->log(ToSpd(type), "{}", text);
    if (s.listeners.empty()) return;
    LogLine line{type, std::string(text)};
    for (auto& [id, listener] : s.listeners) listener(line);
}

void Debug::Log(std::string_view text) { Write(LogType::Log, text); }
void Debug::LogWarning(std::string_view text) { Write(LogType::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogType::Error, text); }
void Debug::LogException(const std::exception& error) { Write(LogType::Exception, error.what()); }

// Call this only inside a catch handler: the bare throw below rethrows the exception being
// handled, and without one the program terminates.
void Debug::LogCurrentException(std::string_view where) {
    std::string prefix = where.empty() ? std::string() : std::string(where) + ": ";
    try {
        throw;
    } catch (const std::exception& e) {
        Write(LogType::Exception, prefix + e.what());
    } catch (...) {
        Write(LogType::Exception, prefix + "unknown exception");
    }
}

std::uint64_t Debug::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Ids start at 1 and count up without reuse, so removing an old id cannot hit a newer
    // listener.
    std::uint64_t id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Debug::RemoveListener(std::uint64_t id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(id);
}

// An empty path turns the file output off. An existing file is appended to, since false means no
// truncation.
void Debug::SetLogFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.fileSink.reset();
    if (!path.empty()) {
        try {
            s.fileSink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        } catch (const spdlog::spdlog_ex& e) {
            // The logger still holds the previous sinks at this point, so the error goes there;
            // after Rebuild there is no file output.
            s.logger->error("cannot open the log file {}: {}", path, e.what());
        }
    }
    s.Rebuild();
}

void Debug::SetConsole(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
    s.Rebuild();
}

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

LogCapture::LogCapture() : state_(std::make_shared<State>()) {
    // The listener shares ownership of the buffer and does not capture this, so it does not depend
    // on the capture's address.
    id_ = Debug::AddListener([state = state_](const LogLine& line) {
        std::lock_guard lock(state->mutex);
        state->lines.push_back(line);
    });
}

// Waits for a write in progress, because removal takes the log mutex; after it no more lines
// arrive.
LogCapture::~LogCapture() { Debug::RemoveListener(id_); }

// Returns a copy, so the queries below search without holding the lock while other threads go on
// logging.
std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

std::vector<std::string> LogCapture::Texts(LogType type) const {
    std::vector<std::string> out;
    for (const LogLine& line : Lines())
        if (line.type == type) out.push_back(line.text);
    return out;
}

// Needs the whole text to be equal; ContainsFragment accepts a part of it.
bool LogCapture::Contains(LogType type, std::string_view text) const {
    auto lines = Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& l) { return l.type == type && l.text == text; });
}

bool LogCapture::ContainsFragment(LogType type, std::string_view fragment) const {
    auto lines = Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) {
        return l.type == type && l.text.find(fragment) != std::string::npos;
    });
}

std::size_t LogCapture::Count(LogType type) const {
    auto lines = Lines();
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.type == type; }));
}

// Drops the lines so far but stays registered, so later ones are still captured.
void LogCapture::Clear() {
    std::lock_guard lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace engine
