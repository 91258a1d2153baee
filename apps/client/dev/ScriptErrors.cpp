/*
 * Listens to the debug log, keeps the first script error until TakeFirst collects it, and counts
 * the rest. The mutex guards pending_, total_ and ignoring_, since OnLine may run on another
 * thread than the readers.
 */
#include "dev/ScriptErrors.h"

namespace dev {

namespace {
constexpr std::string_view kTraceback = "stack traceback:";
}

ScriptErrors::ScriptErrors() {
    listener_ = engine::Debug::AddListener([this](const engine::LogLine& line) { OnLine(line); });
}

ScriptErrors::~ScriptErrors() { engine::Debug::RemoveListener(listener_); }

bool ScriptErrors::IsScriptError(const engine::LogLine& line) {
    if (line.type == engine::LogType::Exception) return true;
    // An ordinary error line without a traceback does not count, so it does not stop the scripts.
    return line.type == engine::LogType::Error && line.text.find(kTraceback) != std::string::npos;
}

ScriptFailure ScriptErrors::Split(std::string_view text) {
    ScriptFailure failure;
    const std::size_t at = text.find(kTraceback);
    // Without a traceback at is npos, and substr then yields the whole text.
    std::string_view message = text.substr(0, at);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.remove_suffix(1);
    failure.message = std::string(message);
    if (at != std::string_view::npos) failure.traceback = std::string(text.substr(at));
    return failure;
}

void ScriptErrors::OnLine(const engine::LogLine& line) {
    if (!IsScriptError(line)) return;
    std::lock_guard lock(mutex_);
    if (ignoring_) return;
    ++total_;
    if (!pending_) pending_ = Split(line.text);
}

std::optional<ScriptFailure> ScriptErrors::TakeFirst() {
    std::lock_guard lock(mutex_);
    std::optional<ScriptFailure> first = std::move(pending_);
    // Moving from an optional leaves it engaged, so without the reset OnLine would never store
    // another error.
    pending_.reset();
    return first;
}

void ScriptErrors::SetIgnoring(bool ignoring) {
    std::lock_guard lock(mutex_);
    ignoring_ = ignoring;
}

std::int64_t ScriptErrors::total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

}  // namespace dev
