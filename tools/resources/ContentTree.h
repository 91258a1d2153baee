// The packed resources of one resource version, written from a content
// folder into the version's folder on the update server:
//
//   content/data/<List>/<path>      -> ResourcesPacked/<List>.dat, "<path>|<MD5>|<size>" per file,
//                                      and the file as it is at ResourcesPacked/<path>
//   content/images/<List>/<path>    -> ResourcesPacked/<List>.dat, "<path>|<MD5>|<size>|<packed size>",
//                                      and ResourcesPacked/<path>.lz4 (one LZ4 chunk stream)
//   content/bundles/<name>.bnd3d    -> Android/Resources/ResourceList.dat and <name>.bnd3d packed as
//                                      one LZ4 chunk stream; crc is the CRC-32 of the bundle, size
//                                      the packed size; assets are read from the bundle's index, and
//                                      dependencies from <name>.deps (one name a line) when present
//   content/base/<Package>/<name>.* -> Android/BasePackage/BasePackageList.dat and <Package>.zfp, a
//                                      pack with one entry per file (its name without extension)
//                                      and a "ResourceList" entry listing those of the bundles
//   content/patch/<Package>/...     -> the same into Android/PatchData/PatchDataList.dat; the ".zfp"
//                                      goes to Android/PatchData/ and Android/BasePackage/, where the
//                                      client fetches every package
//
// Sizes, MD5 texts (ExtensionUtil.MD5) and CRCs are computed here. Every
// name is checked to stay inside the data folder, and every file is written
// beside its name and renamed into place.
#pragma once

#include <filesystem>
#include <string>

namespace orvtool {

// Throws std::runtime_error on a refused name or a file that cannot be
// read or written.
void WriteContentTree(const std::filesystem::path& content, const std::filesystem::path& versionFolder,
                      const std::string& listVersion);

}  // namespace orvtool
