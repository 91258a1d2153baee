// Where a pack entry is written. Entry names come from downloaded packs, so
// a name that could reach outside the save folder is refused: empty names,
// absolute names, ".." components, backslashes, drive or stream colons and
// NUL bytes. Subfolders written with "/" are allowed.
#pragma once

#include <string>
#include <string_view>

namespace orv::packs {

bool IsSafeEntryName(std::string_view name);

// saveFolder joined with name + extension; throws PackError for a refused
// name. The folder may or may not end with "/".
std::string EntryOutputPath(const std::string& saveFolder, std::string_view name, std::string_view extension);

}  // namespace orv::packs
