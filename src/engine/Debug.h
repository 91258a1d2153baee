// The debug log: three levels plus an exception form. Lines go to spdlog
// (console, and a log file once the engine has a data folder) and to every
// registered listener. Any thread may log; listeners are called on the
// logging thread, under the log's lock, so they must not log themselves.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Numbered as the engine's log types are.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

struct LogLine {
    LogType type;
    std::string text;
};

class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    // Writes the exception's text (what()) at the exception level.
    static void LogException(const std::exception& error);
    // For catch (...) blocks: logs the current exception, whatever its type.
    static void LogCurrentException(std::string_view where = {});
    static void Write(LogType type, std::string_view text);

    using Listener = std::function<void(const LogLine&)>;
    static std::uint64_t AddListener(Listener listener);
    static void RemoveListener(std::uint64_t id);

    // Sends the lines to this file as well (appending); empty path stops it.
    static void SetLogFile(const std::string& path);
    static void SetConsole(bool enabled);
};

// Collects the log lines written while it lives (tests assert on exact texts).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts(LogType type) const;
    // The exact text was logged at that level.
    bool Contains(LogType type, std::string_view text) const;
    // Some line of that level contains the fragment.
    bool ContainsFragment(LogType type, std::string_view fragment) const;
    std::size_t Count(LogType type) const;
    void Clear();

private:
    struct State;
    std::shared_ptr<State> state_;
    std::uint64_t id_;
};

}  // namespace engine
