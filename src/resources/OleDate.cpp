/*
 * Builds a number from the current local time that differs on every call in the process, and
 * writes it as text for request addresses.
 */
#include "resources/OleDate.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <mutex>

namespace orv {

namespace {
// Days from 1899-12-30 to 1970-01-01.
constexpr double kUnixEpochOleDays = 25569.0;
constexpr double kSecondsPerDay = 86400.0;
}  // namespace

double ToOleAutomationDate(WallClock::time_point when) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(when.time_since_epoch());
    const std::time_t seconds = static_cast<std::time_t>(floor<std::chrono::seconds>(sinceEpoch).count());
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is the zone's offset in seconds at that moment, daylight saving included.
    // 1970-01-01 12:00 UTC at +3600 gives 46800 seconds, so the result is 25569 + 0.54167.
    const double localSeconds = static_cast<double>(sinceEpoch.count()) / 1e6 + static_cast<double>(local.tm_gmtoff);
    return kUnixEpochOleDays + localSeconds / kSecondsPerDay;
}

std::string ShortestDoubleText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    return std::string(buffer, result.ptr);
}

std::string CacheBusterNow() {
    static std::mutex lock;
    static double last = 0;
    double value = ToOleAutomationDate(WallClock::now());
    {
        std::lock_guard<std::mutex> guard(lock);
        // Covers two calls in one clock tick and a clock set back. Near 46000 a step is 2^-37 day,
        // about 0.6 microseconds.
        if (!(value > last)) value = std::nextafter(last, HUGE_VAL);
        last = value;
    }
    return ShortestDoubleText(value);
}

}  // namespace orv
