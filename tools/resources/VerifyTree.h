// Checks an update server tree as the client would read it: every version
// named in live/ResourcePath_ANDROID.dat, its script list, data and image
// pack lists, bundle list and package lists. Every listed file must be
// there with the listed digest, size and CRC; every packed file and pack
// entry must decode; no listed name (nor pack entry name) may leave the
// data folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace orvtool {

struct VerifyReport {
    std::size_t filesChecked = 0;
    std::vector<std::string> problems;  // one line each: what and where
    bool ok() const { return problems.empty(); }
};

// `served` is the folder that holds "live/".
VerifyReport VerifyUpdateTree(const std::filesystem::path& served);

}  // namespace orvtool
