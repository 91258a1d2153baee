// File and path queries offered to the scripts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::files {

// Whether `name` matches a search pattern of '*' (any run) and '?' (one
// character), compared without regard to case as the file dialogs do.
bool MatchesSearchPattern(std::string_view name, std::string_view pattern);

// Full paths of the regular files directly in `folder` whose names match
// `pattern`, sorted by name. A missing folder raises.
std::vector<std::string> GetDirectoryFiles(const std::string& folder, std::string_view pattern);

// Whole file as text; raises when the file cannot be read.
std::string ReadFileText(const std::string& path);

// Free bytes available to this user on the file system holding `path`.
std::int64_t AvailableBytes(const std::string& path);

// Milliseconds since 1970-01-01 00:00 UTC.
std::int64_t MillisecondsSinceEpoch();

}  // namespace orv::files
