/*
 * Turns a text such as "installed:3" into a hook on the update steps that counts each step by name
 * and kills the process when the chosen one reaches its number.
 */
#include "dev/CrashPoint.h"

#include <csignal>
#include <cstdio>
#include <map>

#include "resources/LocalFiles.h"

namespace dev {

namespace {

// Six digits at most, so the largest value, 999999, fits an int. "0" and the empty text are
// refused; "007" reads as 7.
bool ParseCount(const std::string& text, int& count) {
    if (text.empty() || text.size() > 6) return false;
    count = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        count = count * 10 + (c - '0');
    }
    return count >= 1;
}

bool IsStep(const std::string& step) {
    return step == "staged" || step == "installed" || step == "unpacked" || step == "recorded";
}

}  // namespace

bool InstallCrashPoint(const std::string& text) {
    const bool listOnly = text == "list";
    std::string step;
    int count = 0;
    if (!listOnly) {
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos) return false;
        step = text.substr(0, colon);
        if (!IsStep(step) || !ParseCount(text.substr(colon + 1), count)) return false;
    }
    // The counts live inside the hook itself, hence the mutable lambda, and last as long as it
    // stays installed.
    orv::SetUpdateStepHook([listOnly, step, count, seen = std::map<std::string, int>()](const char* reached) mutable {
        const int n = ++seen[reached];
        if (listOnly) {
            std::printf("client: update step %s #%d\n", reached, n);
            return;
        }
        if (reached != step || n != count) return;
        std::printf("client: killed at update step %s #%d\n", reached, n);
        // SIGKILL ends the process without any clean-up, so text still buffered for stdout would
        // be lost.
        std::fflush(stdout);
        std::raise(SIGKILL);
    });
    return true;
}

}  // namespace dev
