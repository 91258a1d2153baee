// For the crash-safety run: the client kills itself with SIGKILL at the
// n-th time the install reaches an update step ("staged": a file written
// beside its place, "installed": renamed into place, "unpacked", "recorded":
// its list entry written), so a kill lands exactly between two writes
// rather than after a log line by timing.
#pragma once

#include <string>

namespace dev {

// "<step>:<n>" (n from 1), or "list" to only print every step with its
// count. False for any other text.
bool InstallCrashPoint(const std::string& text);

}  // namespace dev
