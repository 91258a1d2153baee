// The cache-busting value of update server addresses: a local date and
// time as an OLE Automation date (days since 30 December 1899 00:00, the
// time of day as the fraction), written as the shortest decimal text that
// reads back as the same double.
#pragma once

#include <chrono>
#include <string>

namespace orv {

using WallClock = std::chrono::system_clock;

// The local time of `when` (the system's time zone) as an OLE Automation date.
double ToOleAutomationDate(WallClock::time_point when);
// Shortest round-trip text of a double ("46380.52", "0.1").
std::string ShortestDoubleText(double value);

// The value for a request made now. Successive calls in one process never
// give the same text: a value that is not later than the previous one is
// moved to the next representable double.
std::string CacheBusterNow();

}  // namespace orv
