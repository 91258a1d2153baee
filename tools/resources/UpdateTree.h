// Writes the update server's tree for one resource version below a served
// folder:
//   live/ResourcePath_ANDROID.dat          application version -> resource version
//   live/APP_DownloadPath.dat              download page (when one is given)
//   live/<version>/LuaScripts/LuaScripts.dat   "Lua/<path>|<MD5>" per script
//   live/<version>/LuaScripts/Lua/<path>   each script encrypted with the build's key
// With a content folder also the packed resources of that version (see
// ContentTree.h). Digests are ExtensionUtil.MD5 texts of the stored
// (encrypted) bytes. Every file is written beside its name and renamed into
// place.
#pragma once

#include <filesystem>
#include <string>

namespace orvtool {

struct UpdateTreeOptions {
    std::filesystem::path scripts;   // folder of plain .lua sources
    std::filesystem::path output;    // the served folder; "live/" is made below it
    std::string dataVersion;         // the resource version's folder name
    std::string appVersion = "2.10"; // the application version it serves
    std::string downloadPage;        // Url of the "TW_Android" entry; empty: no file
    std::filesystem::path content;   // folder of data, images, bundles and packages; empty: none
};

// Returns the number of scripts written; throws std::runtime_error on a
// refused version name or a file that cannot be read or written.
std::size_t WriteUpdateTree(const UpdateTreeOptions& options);

}  // namespace orvtool
