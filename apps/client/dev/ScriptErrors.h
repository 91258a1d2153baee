// Watches the debug log for script errors during a development run. A
// script error is an exception that reached the frame loop (a failing
// DoFile, Game.Start or Game.Update) or an error line that carries a Lua
// traceback (a failing handler, routine or UI event). Lines may come from
// any thread; the frame loop takes them with TakeFirst.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Debug.h"

namespace dev {

struct ScriptFailure {
    std::string message;    // the error text without the traceback
    std::string traceback;  // "stack traceback:..." or empty (syntax errors)
};

class ScriptErrors {
public:
    ScriptErrors();
    ~ScriptErrors();
    ScriptErrors(const ScriptErrors&) = delete;
    ScriptErrors& operator=(const ScriptErrors&) = delete;

    static bool IsScriptError(const engine::LogLine& line);
    // Splits a logged error at its traceback.
    static ScriptFailure Split(std::string_view text);

    // The first error since the last call, if any; later ones until then
    // are counted only (they usually follow from the first).
    std::optional<ScriptFailure> TakeFirst();
    // Errors seen since the run started.
    std::int64_t total() const;
    // While set, errors are neither kept nor counted (what the old scripts'
    // objects say while a reload replaces them).
    void SetIgnoring(bool ignoring);

private:
    void OnLine(const engine::LogLine& line);

    mutable std::mutex mutex_;
    std::optional<ScriptFailure> pending_;
    std::int64_t total_ = 0;
    bool ignoring_ = false;
    std::uint64_t listener_ = 0;
};

}  // namespace dev
