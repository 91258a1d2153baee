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
// name. The folder may or may not end with "/". Pure text: nothing on disk
// is looked at.
std::string EntryOutputPath(const std::string& saveFolder, std::string_view name, std::string_view extension);

// EntryOutputPath, made ready for writing: the save folder and the entry's
// subfolders are created as needed, and the result is refused (PackError)
// when a symbolic link already on disk, for a folder or for the file
// itself, would take it outside the save folder. Every folder is checked
// before anything is created inside it, so a refused name creates nothing
// outside the save folder.
std::string PrepareEntryFile(const std::string& saveFolder, std::string_view name, std::string_view extension);

// True when `path`, with every symbolic link on disk resolved, lies inside
// `folder` (also resolved). Missing trailing parts are taken as they are.
bool ResolvesInside(const std::string& folder, const std::string& path);

}  // namespace orv::packs
