// Checks a data folder the client installed against the update server tree
// it came from, through the tree's lists: every listed script, data pack
// file and image pack file is there with its listed digest and size, every
// bundle with its listed CRC, every package's bundles as the package holds
// them, the local bundle and package lists record every served entry with
// its CRC, and no staging file of an interrupted download or unpack is
// left ("<file>.part", "<file>.download<n>", packed ".lz4" and ".zfp" files).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace orvtool {

struct InstalledReport {
    std::size_t filesChecked = 0;
    std::vector<std::string> problems;  // one line each: the installed file and what is wrong
    bool ok() const { return problems.empty(); }
};

// `served` holds "live/"; `version` names the resource version folder below
// it (empty: the only one live/ResourcePath_ANDROID.dat names).
InstalledReport VerifyInstalled(const std::filesystem::path& data, const std::filesystem::path& served,
                                const std::string& version);

}  // namespace orvtool
