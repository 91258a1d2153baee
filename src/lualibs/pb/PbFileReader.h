// The seam through which pb.loadfile reads descriptor files. The host
// installs the script loader's reader (search path, packed files); until
// then, and after SetPbFileReader({}), files are read directly from disk.
// Main thread only, like the Lua state that uses it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orv::lualibs {

using PbFileReader = std::function<std::optional<std::string>(const std::string& path)>;

// Installs `reader`; an empty function restores the direct file reader.
void SetPbFileReader(PbFileReader reader);

// The file's bytes through the installed reader; nullopt when unreadable.
std::optional<std::string> ReadPbFile(const std::string& path);

}  // namespace orv::lualibs
