// The two version files of the update server, both UTF-8 JSON arrays of
// objects with two text members:
//   ResourcePath_ANDROID.dat  ExeVer (application version) -> DataVer (resource version)
//   APP_DownloadPath.dat      Platform (download platform key) -> Url (download page)
// A file that is larger than kMaxVersionFileBytes, not JSON, not an array,
// or has an entry without both text members is refused as a whole, with a
// reason for the log. Plain C++; no engine.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct VersionData {
    std::string ExeVer;
    std::string DataVer;
};

struct APPPathData {
    std::string Platform;
    std::string Url;
};

inline constexpr std::size_t kMaxVersionFileBytes = 1u << 20;

template <typename Record>
struct ParsedList {
    std::vector<Record> records;  // in file order
    std::string error;            // empty when the file was accepted
    bool ok() const { return error.empty(); }
};

ParsedList<VersionData> ParseVersionFile(std::string_view text);
ParsedList<APPPathData> ParseDownloadPathFile(std::string_view text);

// ExeVer -> DataVer in array order: a later entry with the same ExeVer wins.
std::map<std::string, std::string> VersionMap(const std::vector<VersionData>& records);
// The Url of the first entry for that platform, if any.
std::optional<std::string> FindDownloadUrl(const std::vector<APPPathData>& records, std::string_view platform);

// A resource version becomes one folder of every later address and local
// path: it must be one non-empty name without "/", "\", control characters,
// and be neither "." nor "..". Returns the reason it is refused, or empty.
std::string UnsafeFolderNameReason(std::string_view name);

}  // namespace orv
